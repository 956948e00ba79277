/*
 * Exercises the regular-expression engine in its UTF-16 form, TRegExpr, and its UTF-8 form,
 * TRegExprUtf8. Compile takes a pattern and TRegExprOptions, and Exec or ForEachMatch runs it with
 * match flags. Each run returns an rsMatch, rsNoMatch or rsError status plus a TRegExprMatch whose
 * offsets count UTF-16 units. Errors from compiling or running surface through Error() or
 * TRegExpr::Check, and TReplaceTemplate expands a replacement string against a match. Several
 * tests run both forms on the same input and require identical errors.
 */
#include "quill_test.h"
#include "core/search/reg_expr.h"

namespace {

// The first match of pattern in subject as "start-end", "none" or "error".
QString First(const QString& pattern, const QString& subject, TRegExprOptions options = {}, unsigned flags = mfNotEmpty)
{
    TRegExpr re;
    // A pattern that fails to compile yields "invalid" and never reaches Exec.
    if (!re.Compile(pattern, options))
        return QStringLiteral("invalid");
    TRegExprMatch m;
    // The default flags include mfNotEmpty, so an empty match is reported as rsNoMatch; "x*" on
    // "abc" therefore gives "none".
    switch (re.Exec(subject, 0, flags, m)) {
    case rsMatch:
        return QStringLiteral("%1-%2").arg(m.Start()).arg(m.End());
    case rsNoMatch:
        return QStringLiteral("none");
    case rsError:
        return QStringLiteral("error");
    }
    // Reached only if Exec returns a status outside the three handled above.
    return {};
}

} // namespace

class TTestRegExpr : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void Options_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("greedy");
        QTest::addColumn<QString>("expected");
        QTest::newRow("case is ignored unless Match case") << "foo" << "xFOO" << false << false << "1-4";
        QTest::newRow("Match case finds only the same case") << "foo" << "xFOO" << true << false << "none";
        QTest::newRow("case is ignored outside ASCII too") << QString::fromUtf8("ärger") << QString::fromUtf8("ÄRGER") << false << false << "0-5";
        // Without Greedy, "a+" stops after one "a", so on "aaa" the match is 0-1; the next row,
        // with Greedy set, takes all three, 0-3.
        QTest::newRow("quantifiers are lazy by default") << "a+" << "aaa" << false << false << "0-1";
        QTest::newRow("quantifiers are greedy with GreedyRE") << "a+" << "aaa" << false << true << "0-3";
        QTest::newRow("white space in the pattern is ignored") << "a b" << "xab" << false << false << "1-3";
        QTest::newRow("an escaped space still matches a space") << "a\\ b" << "a b" << false << false << "0-3";
        QTest::newRow("caret matches after a line break inside the subject") << "^b" << "a\nb" << false << false << "2-3";
        // Offsets count UTF-16 units: "x" is 1, the emoji is a surrogate pair of 2 and "y" is 1,
        // so the whole match ends at 4.
        QTest::newRow("dot takes a character outside the BMP whole") << "x.y" << QString::fromUtf8("x😀y") << false << false << "0-4";
        QTest::newRow("word class knows letters of every alphabet") << "\\w+" << QString::fromUtf8("  жук") << false << true << "2-5";
        QTest::newRow("an empty match does not count") << "x*" << "abc" << false << true << "none";
        // The lone high surrogate at index 0 is stepped over, so "foo" is found at 1-4.
        QTest::newRow("an unpaired surrogate does not stop the match") << "foo" << QString(QChar(0xD800)) + "foo" << false << false << "1-4";
    }
    void Options()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, subject);
        QFETCH(bool, matchCase);
        QFETCH(bool, greedy);
        QFETCH(QString, expected);
        TRegExprOptions options;
        options.MatchCase = matchCase;
        options.Greedy = greedy;
        QCOMPARE(First(pattern, subject, options), expected);
    }

    void NotEolKeepsDollarFromTheCut()
    {
        TRegExpr re;
        QVERIFY(re.Compile("b$"));
        TRegExprMatch m;
        QCOMPARE(re.Exec(u"ab", 0, mfNotEmpty, m), rsMatch);
        // mfNotEol tells Exec that the end of the subject is not a line end, so "$" cannot match
        // there.
        QCOMPARE(re.Exec(u"ab", 0, mfNotEmpty | mfNotEol, m), rsNoMatch);
    }

    void ForEachMatchVisitsEveryNonEmptyMatch()
    {
        TRegExprOptions options;
        options.Greedy = true;
        TRegExpr re;
        QVERIFY(re.Compile(QStringLiteral("\\d*"), options));
        QStringList found;
        // "\d*" can match empty at each letter; those matches are skipped, leaving only the digit
        // runs at 1-2 and 3-5.
        QCOMPARE(re.ForEachMatch(u"a1b22c", [&](const TRegExprMatch& m) {
            found << QString::number(m.Start()) + u'-' + QString::number(m.End());
            return true;
        }), rsMatch);
        QCOMPARE(found, (QStringList{"1-2", "3-5"}));
        // A subject with no non-empty match makes ForEachMatch itself return rsNoMatch.
        QCOMPARE(re.ForEachMatch(u"abc", [](const TRegExprMatch&) { return true; }), rsNoMatch);
    }

    void CompileErrors_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("position");
        QTest::newRow("an open group reports the end of the pattern") << "a(b" << 3;
        QTest::newRow("a reversed range reports where it ends") << "[z-a]" << 3;
        QTest::newRow("a quantifier with nothing before it") << "*a" << 0;
        QTest::newRow("a back reference to a missing group") << "(a)\\2" << 4;
        // "é" is one UTF-16 unit and the emoji two, so "(" sits at 3 and the pattern ends at 5,
        // where the open group is reported, just as "a(b" reports 3.
        QTest::newRow("characters outside ASCII before it count in UTF-16 units") << "\u00E9\U0001F600(b" << 5;
    }
    void CompileErrors()
    {
        QFETCH(QString, pattern);
        QFETCH(int, position);
        // Check only reports the error; CompileOrRaise below throws ERegExprError and leaves the
        // object invalid.
        const TRegExprError error = TRegExpr::Check(pattern);
        QVERIFY(error.IsError());
        QCOMPARE(error.Position, position);
        TRegExpr re;
        QVERIFY_THROWS_EXCEPTION(ERegExprError, re.CompileOrRaise(pattern));
        QVERIFY(!re.IsValid());
        // The engine over UTF-8 reports the same error at the same place of the pattern.
        TRegExprUtf8 bytes;
        QVERIFY(!bytes.Compile(pattern));
        QVERIFY(!bytes.IsValid());
        QCOMPARE(bytes.Error().Message, error.Message);
        QCOMPARE(bytes.Error().Position, error.Position);
    }

    void CatastrophicBacktrackingEndsWithAnError_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("subject");
        // The trailing "!" keeps "$" from ever matching, so the engine backtracks through ways of
        // splitting the run of letters among the groups until its step limit ends the search with
        // rsError.
        QTest::newRow("nested plus before an anchor") << "(a+)+$" << QString(5000, u'a') + u'!';
        QTest::newRow("overlapping alternatives before an anchor") << "(a|aa)+$" << QString(5000, u'a') + u'!';
        QTest::newRow("nested words with optional spaces") << "(\\w+\\s?)+$" << QString(300, u'w').repeated(1) + QStringLiteral(" word!");
    }
    void CatastrophicBacktrackingEndsWithAnError()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, subject);
        TRegExprOptions options;
        options.Greedy = true;
        TRegExpr re;
        QVERIFY(re.Compile(pattern, options));
        TRegExprMatch m;
        QCOMPARE(re.Exec(subject, 0, mfNotEmpty, m), rsError);
        QVERIFY(re.Error().Message.contains(QStringLiteral("too many steps")));
        QCOMPARE(re.Error().Position, 0);
        // The same limits hold over UTF-8.
        TRegExprUtf8 bytes;
        QVERIFY(bytes.Compile(pattern, options));
        const QByteArray utf8 = subject.toUtf8();
        // The UTF-8 form takes a byte pointer and a byte length instead of a QString.
        QCOMPARE(bytes.Exec(utf8.constData(), utf8.size(), 0, mfNotEmpty, m), rsError);
        QCOMPARE(bytes.Error().Message, re.Error().Message);
    }

    void Replacement_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("expected");
        QTest::newRow("$0 is the whole match") << "b+" << "abbc" << "[$0]" << "[bb]";
        QTest::newRow("groups in any order") << "(\\w)=(\\w)" << "a=b" << "$2=$1" << "b=a";
        // Both \n and \N expand to a CR LF pair, not a lone line feed.
        QTest::newRow("\\n becomes the line break") << "," << "," << "x\\ny" << "x\r\ny";
        QTest::newRow("\\N in capitals too") << "," << "," << "\\N" << "\r\n";
        QTest::newRow("a group that did not take part is empty") << "(a)|(b)" << "b" << "<$1|$2>" << "<|b>";
        QTest::newRow("a group the expression lacks is empty") << "a" << "a" << "<$7>" << "<>";
        QTest::newRow("a dollar before a letter is kept") << "a" << "a" << "$x$" << "$x$";
        QTest::newRow("an escaped dollar is a dollar") << "(a)" << "a" << "\\$1" << "$1";
        QTest::newRow("an escaped backslash is one backslash") << "a" << "a" << "\\\\n" << "\\n";
        QTest::newRow("other backslashes are kept") << "a" << "a" << "\\t" << "\\t";
        // Braces select group 10, here "j", followed by group 1, "a".
        QTest::newRow("braces name a group above nine") << "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)" << "abcdefghij" << "${10}$1" << "ja";
    }
    void Replacement()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, subject);
        QFETCH(QString, replace);
        QFETCH(QString, expected);
        TRegExprOptions options;
        options.Greedy = true;
        TRegExpr re;
        QVERIFY(re.Compile(pattern, options));
        TRegExprMatch m;
        QCOMPARE(re.Exec(subject, 0, mfNotEmpty, m), rsMatch);
        // The template is parsed from the replacement text and then expanded against the subject
        // and the match offsets from Exec.
        QCOMPARE(TReplaceTemplate(replace).Expand(subject, m), expected);
    }
};

QUILL_CORE_TEST_MAIN(TTestRegExpr)
#include "tst_reg_expr.moc"

// Bracket matching at the caret and where a typed opening bracket puts its partner.
#include "quill_test.h"

#include "core/navigation/bracket_match.h"

// Registering TTextPlace lets it be used as a QTest data column and compared with QCOMPARE.
Q_DECLARE_METATYPE(TTextPlace)

class TBracketMatchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void match_data();
    void match();
    void closePosition_data();
    void closePosition();
};

void TBracketMatchTest::match_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("brackets");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<TTextPlace>("bracket");
    QTest::addColumn<TTextPlace>("partner");
    // A default TTextPlace stands for "no bracket" in both the Bracket and the Partner column.
    const TTextPlace none;
    QTest::newRow("caret on an opening bracket") << "f(a)" << "([{<" << 0 << 1 << TTextPlace{0, 1} << TTextPlace{0, 3};
    // The caret at column 4 is just after the ")" at column 3, which is matched back to the "(" at
    // column 1.
    QTest::newRow("caret after a closing bracket") << "f(a)" << "([{<" << 0 << 4 << TTextPlace{0, 3} << TTextPlace{0, 1};
    // Unlike the row above, an empty pair just before the caret gives no highlight at all.
    QTest::newRow("caret just after () highlights nothing") << "x()" << "([{<" << 0 << 3 << none << none;
    QTest::newRow("no bracket near the caret") << "abc" << "([{<" << 0 << 1 << none << none;
    QTest::newRow("nesting of the same kind") << "((a)(b))" << "([{<" << 0 << 0 << TTextPlace{0, 0} << TTextPlace{0, 7};
    // The "]" is not of the same kind, so the "(" at 0 pairs with the ")" at 3.
    QTest::newRow("other kinds do not count") << "(a])" << "([{<" << 0 << 0 << TTextPlace{0, 0} << TTextPlace{0, 3};
    QTest::newRow("across lines, backward") << "{\n  x;\n}" << "([{<" << 2 << 0 << TTextPlace{2, 0} << TTextPlace{0, 0};
    // An opening bracket with no partner is still reported, with the partner left as none.
    QTest::newRow("unmatched opening bracket") << "f(a\nb" << "([{<" << 0 << 1 << TTextPlace{0, 1} << none;
    QTest::newRow("unmatched closing bracket") << "a)\n" << "([{<" << 0 << 1 << TTextPlace{0, 1} << none;
    QTest::newRow("inactive kind is no bracket") << "a<b>" << "([{" << 0 << 1 << none << none;
    QTest::newRow("caret past the end of the text") << "(" << "([{<" << 5 << 0 << none << none;
}

void TBracketMatchTest::match()
{
    QFETCH(QString, text);
    QFETCH(QString, brackets);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(TTextPlace, bracket);
    QFETCH(TTextPlace, partner);
    // The text is split into lines, which a TStringListSource serves to the matcher.
    const TStringListSource source(text.split(u'\n'));
    // Only bracket characters in the given string are active, so "<" counts in most rows but not
    // in the "([{" row.
    const TBracketMatch m = MatchBracket(source, line, column, TBracketKinds(brackets));
    QCOMPARE(m.Bracket, bracket);
    QCOMPARE(m.Partner, partner);
}

void TBracketMatchTest::closePosition_data()
{
    // Expected is the column where the closing partner would be inserted, or -1 when none should
    // be.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("open");
    QTest::addColumn<int>("expected");
    // The caret sits at the start of "abc", so the partner goes after the word, at column 3,
    // before the blank.
    QTest::newRow("word before a blank: (abc) def") << "abc def" << 0 << "(" << 3;
    // Between blanks there is no word, so the partner goes right at the caret and the pair is
    // empty.
    QTest::newRow("between blanks: ()") << "a  b" << 2 << "(" << 2;
    QTest::newRow("word to the line end") << "abc" << 0 << "[" << 3;
    QTest::newRow("stops at punctuation") << "abc.def" << 0 << "{" << 3;
    // A ")" is already present after the word, so no partner is inserted.
    QTest::newRow("partner already there") << "abc)" << 0 << "(" << -1;
    QTest::newRow("not an active opening bracket") << "abc" << 0 << ")" << -1;
}

void TBracketMatchTest::closePosition()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(QString, open);
    QFETCH(int, expected);
    // Default bracket kinds are used; the rows show that "(", "[" and "{" are active. The string
    // lists the punctuation at which a word ends.
    QCOMPARE(SmartBracketClosePosition(text, column, open[0], TBracketKinds(), u"!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~"),
             expected);
}

QUILL_CORE_TEST_MAIN(TBracketMatchTest)
#include "tst_bracket_match.moc"

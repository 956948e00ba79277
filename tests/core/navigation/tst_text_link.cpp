// The link under the pointer: where it begins and ends, and what counts as an e-mail address.
#include "quill_test.h"

#include "core/navigation/text_link.h"

class TTextLinkTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void find_data();
    void find();
};

void TTextLinkTest::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("link");     // the text shown as a link, empty for none
    QTest::addColumn<QString>("address");  // what it would open
    // The brackets around the address are not part of the link.
    QTest::newRow("web address in brackets") << "see (http://a.org/x?y=1) now" << 8 << "http://a.org/x?y=1" << "http://a.org/x?y=1";
    QTest::newRow("www gains http") << "at www.example.com, ok" << 5 << "www.example.com" << "http://www.example.com";
    QTest::newRow("upper-case scheme") << "HTTPS://A.B" << 0 << "HTTPS://A.B" << "HTTPS://A.B";
    // An e-mail address opens as a "mailto:" address, and the '!' stays outside the link.
    QTest::newRow("e-mail address") << "mail joe@mail.org!" << 6 << "joe@mail.org" << "mailto:joe@mail.org";
    // The host "a.bc" is shorter than five characters, so this is no e-mail address.
    QTest::newRow("e-mail host shorter than five") << "x joe@a.bc y" << 4 << "" << "";
    QTest::newRow("e-mail dot among the last two") << "joe@abcde.f" << 1 << "" << "";
    QTest::newRow("e-mail with a stray character") << "jo+e@mail.org" << 1 << "" << "";
    QTest::newRow("plain word") << "hello world" << 2 << "" << "";
    QTest::newRow("scheme alone") << "http://" << 2 << "" << "";
    QTest::newRow("javascript is no link") << "javascript:alert(1)" << 3 << "" << "";
    // Column 1 is the blank before the address, so nothing is found there.
    QTest::newRow("on a blank") << "a http://x.y" << 1 << "" << "";
}

void TTextLinkTest::find()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(QString, link);
    QFETCH(QString, address);
    const TTextLink found = FindTextLink(text, column);
    // When nothing is found the link is compared as empty, and the address must then be empty too.
    QCOMPARE(found.IsValid() ? text.mid(found.Start, found.Length) : QString(), link);
    QCOMPARE(found.Address, address);
}

QUILL_CORE_TEST_MAIN(TTextLinkTest)
#include "tst_text_link.moc"

#include "quill_test.h"
#include "core/text/utf8_cursor.h"

#include <QStringDecoder>

class TTestUtf8Cursor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every character start of a text, reached in one walk from either side, against QString's count.
    void WalksAgreeWithQString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII longer than a word") << QStringLiteral("plain ASCII text, longer than a word or two");
        QTest::newRow("two-byte characters across word edges") << QStringLiteral("\u00E9t\u00E9 d\u2019\u00E9t\u00E9, \u00E0 la plage \u00E9 \u00E9\u00E9\u00E9");
        QTest::newRow("three-byte characters") << QStringLiteral("\u4E2D\u6587\u20AC and \u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC");
        QTest::newRow("characters outside the BMP count two units")
            << QStringLiteral("a\U0001F600b\U0001F44D\U0001F3FD\U0001F600\U0001F600\U0001F600 xyz\U0001F600");
        QTest::newRow("a byte-order mark and line breaks") << QStringLiteral("\uFEFFab\r\n\uFEFFc\rd\n");
        QTest::newRow("long ASCII stretches around characters of every length")
            << QString(45, u'x') + QStringLiteral("\u00E9\u20AC\U0001F600") + QString(70, u'y') + QStringLiteral("\U0001F44D")
                   + QString(33, u'z');
    }
    void WalksAgreeWithQString()
    {
        QFETCH(QString, text);
        const QByteArray utf8 = text.toUtf8();
        QCOMPARE(TUtf8Cursor::Utf16Length(utf8), text.size());
        TUtf8Cursor toUnits(utf8);
        TUtf8Cursor toBytes(utf8);
        for (qsizetype byte = 0; byte <= utf8.size(); ++byte) {
            if (byte < utf8.size() && (uchar(utf8[byte]) & 0xC0) == 0x80)
                continue;
            // A leading byte-order mark is a character of the text, as in the editor.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            const qsizetype unit = QString(decoder.decode(utf8.left(byte))).size();
            QCOMPARE(toUnits.UnitAt(byte), unit);
            QCOMPARE(toBytes.ByteAt(unit), byte);
            QCOMPARE(toBytes.Unit(), unit);
        }
    }

    void UnitsOutsideTheCharactersGoToTheNextCharacter()
    {
        const QByteArray utf8 = QStringLiteral("ab\U0001F600cd").toUtf8();
        TUtf8Cursor cursor(utf8);
        // Unit 3 is the second half of the pair: the walk stops after the pair.
        QCOMPARE(cursor.ByteAt(3), qsizetype(6));
        QCOMPARE(cursor.Unit(), qsizetype(4));
        // It never walks back, and stops at the end of the text.
        QCOMPARE(cursor.ByteAt(1), qsizetype(6));
        QCOMPARE(cursor.ByteAt(100), utf8.size());
        QCOMPARE(cursor.Unit(), qsizetype(6));
        // A walk may start anywhere a character starts, with the units before it.
        TUtf8Cursor later(utf8, 2, 2);
        QCOMPARE(later.ByteAt(5), qsizetype(7));
        QCOMPARE(later.UnitAt(utf8.size()), qsizetype(6));
    }
};

QUILL_CORE_TEST_MAIN(TTestUtf8Cursor)
#include "tst_utf8_cursor.moc"

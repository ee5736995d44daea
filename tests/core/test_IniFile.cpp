/*
 * Tests the settings file class TIniFile and its helpers on files in a temporary program folder.
 * Each test writes a file's bytes directly, reads or writes the file through TIniFile, and checks
 * both the values TIniFile gives and the bytes left on disk. The cases cover raw reads and
 * defaults, batched writes, files in several encodings and files that are not text, values and
 * names that would break the line structure, file permissions, removal of stale working copies and
 * the read-once cache counted by SettingsFileReads.
 */
#include "IniFile.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(IniFile, ReadsRawValuesAndDefaults)
{
    TempProgramFolder dir;
    // The value keeps its quotes and comma as written: a read neither unquotes nor splits it.
    ASSERT_TRUE(dir.Write(QStringLiteral("FIRM_SETTINGS.INI"),
                          "[00000000]\nFirmName=ТОВ \"Зоря, Схід\"\nEDRPOU=12345678\n[Other]\nx=1\n"));
    TIniFile ini(dir.File(QStringLiteral("FIRM_SETTINGS.INI")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("00000000"), QStringLiteral("FirmName"), QString()),
              QString::fromUtf8("ТОВ \"Зоря, Схід\""));
    // Key names match in any case.
    EXPECT_EQ(ini.ReadString(QStringLiteral("00000000"), QStringLiteral("firmname"), QString()),
              QString::fromUtf8("ТОВ \"Зоря, Схід\""));
    EXPECT_EQ(ini.ReadString(QStringLiteral("00000000"), QStringLiteral("Missing"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("x"), 5), 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("y"), 5), 5);
    // A stored "1" reads as true.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Other"), QStringLiteral("x"), false));
    // Sections come back in file order.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("00000000"), QStringLiteral("Other")}));
}

TEST(IniFile, WritesAndErases)
{
    TempProgramFolder dir;
    const QString path = dir.File(QStringLiteral("SETTINGS.INI"));
    {
        // This object is destroyed before `again` reads, so the checks see what reached the disk,
        // not what one object holds in memory.
        TIniFile ini(path);
        EXPECT_TRUE(
            ini.WriteString(QStringLiteral("Formqzmain"), QStringLiteral("Left"), QStringLiteral("10")));
        EXPECT_TRUE(ini.WriteBool(QStringLiteral("Form1"), QStringLiteral("AvtoNomno"), true));
        EXPECT_TRUE(ini.WriteInteger(QStringLiteral("Form1"), QStringLiteral("Size"), -3));
        EXPECT_TRUE(ini.WriteString(QStringLiteral("Gone"), QStringLiteral("k"), QString::fromUtf8("Київ")));
        // Erasing a section removes its keys too, so SectionExists is false afterwards.
        EXPECT_TRUE(ini.EraseSection(QStringLiteral("Gone")));
    }
    TIniFile again(path);
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Formqzmain"), QStringLiteral("Left"), -1), 10);
    EXPECT_TRUE(again.ReadBool(QStringLiteral("Form1"), QStringLiteral("AvtoNomno"), false));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Form1"), QStringLiteral("Size"), 0), -3);
    EXPECT_FALSE(again.SectionExists(QStringLiteral("Gone")));
    const QByteArray text = dir.Read(QStringLiteral("SETTINGS.INI"));
    // Bools are stored as 1.
    EXPECT_TRUE(text.contains("AvtoNomno=1"));
}

TEST(IniFile, BatchedWritesStoreOnce)
{
    TempProgramFolder dir;
    const QString path = dir.File(QStringLiteral("SETTINGS.INI"));
    TIniFile ini(path);
    // Between BeginUpdate and EndUpdate the writes stay in memory: the file does not even exist
    // until EndUpdate stores it.
    ini.BeginUpdate();
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_TRUE(QFile::exists(path));
}

TEST(IniFile, UnreadableFileIsNeverOverwritten)
{
    TempProgramFolder dir;
    // A folder in the file's place cannot be read, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(dir.File(QStringLiteral("SETTINGS.INI"))));
    // A folder in the file's place makes the load fail; after that, reads give defaults and writes
    // are refused, and the folder stays as it was.
    TIniFile ini(dir.File(QStringLiteral("SETTINGS.INI")));
    EXPECT_FALSE(ini.Loaded());
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("w")));
    EXPECT_TRUE(QFileInfo(dir.File(QStringLiteral("SETTINGS.INI"))).isDir());
}

// ---- Settings files in the encodings they are found in --------------------------------

namespace
{
// A firm file as another program may have left it: the firm, its signatories and a
// second firm; CR LF lines, as Windows writes them.
const QString kFirmText = QStringLiteral("[00000000]\r\nFirmName=ТОВ «Зоря» Кам’янка\r\nEDRPOU=12345678\r\n"
                                         "[Signatories]\r\nZatvPIB=Іваненко Ґ. Є.\r\nZatvPos=Директор\r\n"
                                         "[Фірма 2]\r\nEDRPOU=87654321\r\n");

// Builds the bytes of a file in a given encoding: the mark, if there is one, followed by the
// encoded text; an unknown codec name fails the test.
QByteArray Encoded(const QString& text, const char* codec, const QByteArray& mark)
{
    QStringEncoder e(codec);
    EXPECT_TRUE(e.isValid()) << codec;
    return mark + QByteArray(e.encode(text));
}

// Skips `markSize` bytes before decoding, so the mark does not end up in the text.
QString Decoded(const QByteArray& bytes, const char* codec, int markSize)
{
    QStringDecoder d(codec);
    return d.decode(bytes.mid(markSize));
}
} // namespace

TEST(IniFile, ReadsAndKeepsTheEncodingItFound)
{
    const struct {
        const char* Name;
        const char* Codec;
        QByteArray Mark;
    } cases[] = {
        {"UTF-8", "UTF-8", QByteArray()},
        {"UTF-8 with its mark", "UTF-8", QByteArray("\xEF\xBB\xBF")},
        {"UTF-16 LE", "UTF-16LE", QByteArray("\xFF\xFE")},
        {"UTF-16 BE", "UTF-16BE", QByteArray("\xFE\xFF")},
        {"Windows-1251", "windows-1251", QByteArray()},
    };
    // Each case gets its own folder, so one encoding's file never affects the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempProgramFolder dir;
        const QString path = dir.File(QStringLiteral("FIRM_SETTINGS.INI"));
        ASSERT_TRUE(dir.Write(QStringLiteral("FIRM_SETTINGS.INI"), Encoded(kFirmText, c.Codec, c.Mark)));
        {
            TIniFile ini(path);
            EXPECT_TRUE(ini.Loaded());
            EXPECT_EQ(ini.ReadString(QStringLiteral("00000000"), QStringLiteral("FirmName"), QString()),
                      QStringLiteral("ТОВ «Зоря» Кам’янка"));
            EXPECT_EQ(ini.ReadSections(),
                      (QStringList{QStringLiteral("00000000"), QStringLiteral("Signatories"),
                                   QStringLiteral("Фірма 2")}));
            // The write happens inside the scope, so the object is gone before the bytes are
            // checked.
            EXPECT_TRUE(ini.WriteString(QStringLiteral("00000000"), QStringLiteral("FirmName"),
                                        QStringLiteral("ПП «Ґердан»")));
        }
        const QByteArray bytes = dir.Read(QStringLiteral("FIRM_SETTINGS.INI"));
        // The rewritten file keeps the mark it had, and a file without one does not gain a UTF-8
        // mark.
        EXPECT_TRUE(bytes.startsWith(c.Mark));
        if (c.Mark.isEmpty()) {
            EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        }
        // Decoding with the case's own codec checks that the file stayed in its encoding: the new
        // value and an untouched value are both found with their CR LF endings.
        const QString text = Decoded(bytes, c.Codec, c.Mark.size());
        EXPECT_TRUE(text.contains(QStringLiteral("FirmName=ПП «Ґердан»\r\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ZatvPIB=Іваненко Ґ. Є.\r\n"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("\n\n"))); // the lines keep their CR LF
        // A fresh object must still find the other sections of the rewritten file, including the
        // one with a non-Latin name.
        TIniFile again(path);
        EXPECT_EQ(again.ReadString(QStringLiteral("Signatories"), QStringLiteral("ZatvPos"), QString()),
                  QStringLiteral("Директор"));
        EXPECT_EQ(again.ReadString(QStringLiteral("Фірма 2"), QStringLiteral("EDRPOU"), QString()),
                  QStringLiteral("87654321"));
        EXPECT_EQ(again.ReadString(QStringLiteral("00000000"), QStringLiteral("EDRPOU"), QString()),
                  QStringLiteral("12345678"));
    }
}

TEST(IniFile, ANewFileIsUtf8WithoutMark)
{
    TempProgramFolder dir;
    {
        TIniFile ini(dir.File(QStringLiteral("SETTINGS.INI")));
        EXPECT_TRUE(ini.WriteString(QStringLiteral("Form1"), QStringLiteral("Name"), QStringLiteral("Київ")));
    }
    // A file the program creates uses LF endings and no mark.
    EXPECT_EQ(dir.Read(QStringLiteral("SETTINGS.INI")), QByteArray("[Form1]\nName=Київ\n"));
}

TEST(IniFile, AFileThatIsNoTextIsNamedAndNeverOverwritten)
{
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"UTF-16 with an odd byte", QByteArray("\xFF\xFE[\0A\0]\0\n", 9)},
        {"UTF-16 with a lone surrogate", QByteArray("\xFF\xFE[\0A\0]\0\n\0x\0=\0\x00\xD8", 16)},
        {"UTF-16 without its mark", QByteArray("[\0A\0]\0\n\0x\0=\0\x31\0", 14)},
        {"a mark of UTF-8 before other bytes", QByteArray("\xEF\xBB\xBF[A]\nx=\xCF\xF0\n")},
        {"binary bytes", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"the byte Windows-1251 leaves empty", QByteArray("[A]\nx=\xCF\xF0\x98\n")},
    };
    // For each case, the load fails, the error names the path and contains "не змінено", reads
    // give defaults, writes and erases are refused, and the file keeps exactly its bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempProgramFolder dir;
        const QString path = dir.File(QStringLiteral("FIRM_SETTINGS.INI"));
        ASSERT_TRUE(dir.Write(QStringLiteral("FIRM_SETTINGS.INI"), c.Bytes));
        TIniFile ini(path);
        EXPECT_FALSE(ini.Loaded());
        EXPECT_TRUE(ini.ErrorText().contains(path)) << ini.ErrorText().toStdString();
        EXPECT_TRUE(ini.ErrorText().contains(QStringLiteral("не змінено"))) << ini.ErrorText().toStdString();
        EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("def")),
                  QStringLiteral("def"));
        EXPECT_FALSE(ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1")));
        EXPECT_FALSE(ini.EraseSection(QStringLiteral("A")));
        EXPECT_EQ(dir.Read(QStringLiteral("FIRM_SETTINGS.INI")), c.Bytes);
    }
}

TEST(IniFile, AWindows1251FileRefusesWhatItCannotHold)
{
    TempProgramFolder dir;
    const QString path = dir.File(QStringLiteral("FIRM_SETTINGS.INI"));
    const QByteArray bytes = Encoded(kFirmText, "windows-1251", QByteArray());
    ASSERT_TRUE(dir.Write(QStringLiteral("FIRM_SETTINGS.INI"), bytes));
    TIniFile ini(path);
    ASSERT_TRUE(ini.Loaded());
    // A Czech letter and a Chinese one are no letters of the code page.
    EXPECT_FALSE(
        ini.WriteString(QStringLiteral("00000000"), QStringLiteral("FirmName"), QStringLiteral("Dvořák 中")));
    // The refusal names both the path and the encoding in its error, and it leaves the file byte
    // for byte as it was.
    EXPECT_TRUE(ini.ErrorText().contains(path));
    EXPECT_TRUE(ini.ErrorText().contains(QStringLiteral("Windows-1251")));
    EXPECT_EQ(dir.Read(QStringLiteral("FIRM_SETTINGS.INI")), bytes);
}

// ---- Values that would break the file ------------------------------------------------

TEST(IniFile, AValueNeverStartsALineOfItsOwn)
{
    // Each run of line breaks becomes one blank and breaks at the ends are dropped, so
    // "ТОВ\n\n\r\nТест" gives "ТОВ Тест"; a tab is kept and other control characters are dropped.
    const struct {
        const char* Name;
        QString Value;
        QString Stored;
    } cases[] = {
        {"a pasted section", QStringLiteral("ТОВ Тест\n[Crypt]\nFirmPassPhrase=1"),
         QStringLiteral("ТОВ Тест [Crypt] FirmPassPhrase=1")},
        {"CR LF", QStringLiteral("ТОВ\r\nТест"), QStringLiteral("ТОВ Тест")},
        {"CR alone", QStringLiteral("ТОВ\rEDRPOU=1"), QStringLiteral("ТОВ EDRPOU=1")},
        {"blank lines", QStringLiteral("ТОВ\n\n\r\nТест"), QStringLiteral("ТОВ Тест")},
        {"breaks at both ends", QStringLiteral("\r\n[00000000]\n"), QStringLiteral("[00000000]")},
        {"a tab and a control character",
         QStringLiteral("a\tb\x01"
                        "c"),
         QStringLiteral("a\tbc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // SingleLineText is checked on its own first, and then the same value goes through
        // WriteString.
        EXPECT_EQ(SingleLineText(c.Value), c.Stored);
        TempProgramFolder dir;
        const QString path = dir.File(QStringLiteral("FIRM_SETTINGS.INI"));
        ASSERT_TRUE(
            dir.Write(QStringLiteral("FIRM_SETTINGS.INI"), "[00000000]\nFirmName=Стара\nEDRPOU=12345678\n"));
        {
            TIniFile ini(path);
            EXPECT_TRUE(ini.WriteString(QStringLiteral("00000000"), QStringLiteral("FirmName"), c.Value));
        }
        TIniFile again(path);
        // A pasted "[Crypt]" or "EDRPOU=1" stays inside the value: the file still has one section
        // with its two keys in their order, and EDRPOU keeps its value.
        EXPECT_EQ(again.ReadSections(), QStringList{QStringLiteral("00000000")});
        EXPECT_EQ(again.ReadSection(QStringLiteral("00000000")),
                  (QStringList{QStringLiteral("FirmName"), QStringLiteral("EDRPOU")}));
        EXPECT_EQ(again.ReadString(QStringLiteral("00000000"), QStringLiteral("FirmName"), QString()),
                  c.Stored);
        EXPECT_EQ(again.ReadString(QStringLiteral("00000000"), QStringLiteral("EDRPOU"), QString()),
                  QStringLiteral("12345678"));
    }
}

TEST(IniFile, PastedLinesJoinWithOneBlankForEachRunOfBreaks)
{
    const struct {
        const char* Name;
        QString Pasted;
        QString Line;
    } cases[] = {
        {"an empty line between", QStringLiteral("Коваль\n\nМолодший"), QStringLiteral("Коваль Молодший")},
        {"CR LF", QStringLiteral("Коваль\r\nМолодший"), QStringLiteral("Коваль Молодший")},
        {"the Unicode separators, NEL, VT and FF",
         QStringLiteral("a\u2028b\u2029c\u0085d\x0B"
                        "e\x0C"
                        "f"),
         QStringLiteral("a b c d e f")},
        {"breaks at both ends", QStringLiteral("\r\n\u2029Коваль\n"), QStringLiteral("Коваль")},
        {"only breaks", QStringLiteral("\r\n\n"), QString()},
        // Blanks are the field's own to trim; other characters are not the rule's.
        {"blanks and a control character kept", QStringLiteral(" a \n b\x01 "),
         QStringLiteral(" a   b\x01 ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // JoinedLines keeps every character except the breaks: in " a \n b\x01 " the blank before
        // the break, the one joining blank and the blank after it make three blanks, and \x01
        // stays.
        EXPECT_EQ(JoinedLines(c.Pasted), c.Line);
        // A settings value joins its lines by the same rule.
        EXPECT_EQ(SingleLineText(c.Pasted), QString(c.Line).remove(QChar(0x01)));
    }
}

TEST(IniFile, NamesThatCannotBeWrittenAsThemselvesAreRefused)
{
    const struct {
        const char* Name;
        QString Section;
        QString Key;
    } cases[] = {
        {"bracket in a section", QStringLiteral("Фірма]\nEDRPOU=1"), QStringLiteral("EDRPOU")},
        {"line break in a section", QStringLiteral("Фірма\r\n[00000000]"), QStringLiteral("EDRPOU")},
        {"equals sign in a key", QStringLiteral("00000000"), QStringLiteral("EDRPOU=1")},
        {"line break in a key", QStringLiteral("00000000"), QStringLiteral("k\n[Crypt]")},
        {"key like a section", QStringLiteral("00000000"), QStringLiteral("[Crypt")},
        {"key like a comment", QStringLiteral("00000000"), QStringLiteral(";EDRPOU")},
        {"empty key", QStringLiteral("00000000"), QString()},
    };
    // The file's bytes before any write, compared after every refused step.
    const QByteArray before = "[00000000]\nFirmName=Стара\nEDRPOU=12345678\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempProgramFolder dir;
        const QString path = dir.File(QStringLiteral("FIRM_SETTINGS.INI"));
        ASSERT_TRUE(dir.Write(QStringLiteral("FIRM_SETTINGS.INI"), before));
        TIniFile ini(path);
        // A refused write names the path in its error and leaves the file untouched.
        EXPECT_FALSE(ini.WriteString(c.Section, c.Key, QStringLiteral("v")));
        EXPECT_TRUE(ini.ErrorText().contains(path));
        EXPECT_EQ(dir.Read(QStringLiteral("FIRM_SETTINGS.INI")), before);
        // In a batch the one refused write keeps the whole batch out of the file.
        ini.BeginUpdate();
        ini.WriteString(QStringLiteral("00000000"), QStringLiteral("FirmName"), QStringLiteral("Нова"));
        ini.WriteString(c.Section, c.Key, QStringLiteral("v"));
        // EndUpdate reports the refusal of any write in the batch, and the valid FirmName write of
        // the same batch is not stored either.
        EXPECT_FALSE(ini.EndUpdate());
        EXPECT_EQ(dir.Read(QStringLiteral("FIRM_SETTINGS.INI")), before);
        // The next batch starts afresh.
        ini.BeginUpdate();
        ini.WriteString(QStringLiteral("00000000"), QStringLiteral("FirmName"), QStringLiteral("Нова"));
        // After a refused batch, a batch with only valid writes stores normally.
        EXPECT_TRUE(ini.EndUpdate());
        EXPECT_TRUE(dir.Read(QStringLiteral("FIRM_SETTINGS.INI")).contains("FirmName=Нова"));
    }
}

// ---- Who may read the files ----------------------------------------------------------

namespace
{
// Returns the permission bits of a file (mask 07777); a failed stat fails the test.
mode_t Mode(const QString& path)
{
    struct stat st {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// The usual mask, whatever the test runner was started with; restored afterwards.
struct TUsualUmask {
    // The umask is set at construction and the old one is kept, so the destructor restores it even
    // when an assertion ends the test early.
    mode_t Old = ::umask(022);
    ~TUsualUmask() { ::umask(Old); }
};
} // namespace

TEST(IniFile, AFileTheProgramCreatesIsItsOwnersAlone)
{
    const TUsualUmask mask;
    TempProgramFolder dir;
    for (const char* name : {"FIRM_SETTINGS.INI", "PUBLISHER.INI", "SECRETS.INI", "SETTINGS.INI"}) {
        SCOPED_TRACE(name);
        const QString path = dir.File(QString::fromLatin1(name));
        TIniFile ini(path);
        ASSERT_TRUE(ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1")));
        // With umask 022, a file created with the default mode would get 0644; 0600 shows that the
        // program narrows the mode of a file it creates.
        EXPECT_EQ(Mode(path), mode_t(0600));
        // Written again, it stays so.
        ASSERT_TRUE(ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
        EXPECT_EQ(Mode(path), mode_t(0600));
    }
    // A file that exists keeps what its owner gave it.
    const QString shared = dir.File(QStringLiteral("Installing.INI"));
    ASSERT_TRUE(dir.Write(QStringLiteral("Installing.INI"), "[FormLQZ]\nProgramFiles=1.0\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0644), 0);
    TIniFile ini(shared);
    ASSERT_TRUE(ini.WriteString(QStringLiteral("FormLQZ"), QStringLiteral("Launcher"), QStringLiteral("2")));
    // The existing 0644 file keeps its mode after a write, so the program does not narrow files it
    // did not create.
    EXPECT_EQ(Mode(shared), mode_t(0644));
}

TEST(IniFile, StaleWorkingCopiesOfASaveAreRemovedAndNothingElse)
{
    TempProgramFolder dir;
    // An hour back counts as old; files that are not given this time keep the current time and
    // count as recent.
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const struct {
        const char* Name;
        bool Old;
        bool Removed;
    } cases[] = {
        {"SETTINGS.INI.aB3xYz", true, true},
        {"FIRM_SETTINGS.INI.Q9w8E7", true, true},
        {"SETTINGS.INI.k2j4h6", false, false}, // another running copy may be saving it now
        {"SETTINGS.INI", true, false},
        {"SETTINGS.INI.bak", true, false},
        {"SETTINGS.INI.aB3xYz7", true, false},
        {"Installing.INI.aB3xYz", true, false}, // not written by the program
        {"notes.txt.aB3xYz", true, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(dir.Write(QString::fromLatin1(c.Name), "[Formqzmain]\nLeft=1\n"));
        if (c.Old) {
            QFile f(dir.File(QString::fromLatin1(c.Name)));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
    }
    QStringList expected;
    for (const auto& c : cases)
        if (c.Removed)
            expected << QString::fromLatin1(c.Name);
    // Only old files named as a settings file the program writes, followed by a dot and six
    // characters, are removed; both lists are sorted because the removal order is not fixed.
    QStringList removed = RemoveStaleWorkingCopies(dir.Path());
    removed.sort();
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const auto& c : cases)
        EXPECT_EQ(QFile::exists(dir.File(QString::fromLatin1(c.Name))), !c.Removed) << c.Name;
}

// Every access makes an object of its own; the file is read and decoded once for as long as
// it stays as it was, and any change on disk (a save of the program, an edit of the user) is
// what the next access reads.
TEST(IniFile, AFileIsReadOncePerStateHoweverManyObjectsReadIt)
{
    TempProgramFolder dir;
    const QString path = dir.File(QStringLiteral("SETTINGS.INI"));
    QByteArray text = "[Formqzmain]\nLeft=10\n";
    // Two thousand sections make the file large enough that reading it fifty times would show in
    // the count.
    for (int i = 0; i < 2000; ++i)
        text += "[Grid" + QByteArray::number(i) + "]\nCol0=" + QByteArray::number(i) + "\n";
    ASSERT_TRUE(dir.Write(QStringLiteral("SETTINGS.INI"), text));
    const qint64 start = SettingsFileReads();
    for (int i = 0; i < 50; ++i) {
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Grid1999"), QStringLiteral("Col0"), -1), 1999);
    }
    // Fifty objects read the unchanged file, and the file is read and decoded exactly once.
    EXPECT_EQ(SettingsFileReads() - start, 1);

    // A store of the program is the next access's reading, with no reading of its own.
    TIniFile reader(path);
    {
        TIniFile writer(path);
        writer.BeginUpdate();
        EXPECT_TRUE(writer.WriteInteger(QStringLiteral("Formqzmain"), QStringLiteral("Left"), 25));
        EXPECT_TRUE(writer.EndUpdate());
    }
    // `reader` was made before the store and still gives the old 10.
    EXPECT_EQ(reader.ReadInteger(QStringLiteral("Formqzmain"), QStringLiteral("Left"), -1), 10)
        << "an object keeps what it read";
    EXPECT_EQ(TIniFile(path).ReadInteger(QStringLiteral("Formqzmain"), QStringLiteral("Left"), -1), 25);
    EXPECT_EQ(TIniFile(path).ReadInteger(QStringLiteral("Grid5"), QStringLiteral("Col0"), -1), 5);
    // Fresh objects after the store get 25 and the untouched values with no new read, so the count
    // stays at one.
    EXPECT_EQ(SettingsFileReads() - start, 1);

    // Changed on disk by somebody else, in place and with the same length: read anew.
    QByteArray edited = dir.Read(QStringLiteral("SETTINGS.INI"));
    // The edit keeps the length and is made in place, so the file's size alone does not show the
    // change.
    edited.replace("Left=25", "Left=31");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(edited), edited.size());
    }
    // Within the clock tick of the store, perhaps: its bytes still tell the change.
    EXPECT_EQ(TIniFile(path).ReadInteger(QStringLiteral("Formqzmain"), QStringLiteral("Left"), -1), 31);
    // The edit is caught and costs exactly one more read.
    EXPECT_EQ(SettingsFileReads() - start, 2);

    // Removed: nothing is read from memory of it.
    ASSERT_TRUE(QFile::remove(path));
    // After removal the default comes back, not the value remembered from before.
    EXPECT_EQ(TIniFile(path).ReadInteger(QStringLiteral("Formqzmain"), QStringLiteral("Left"), -1), -1);
}

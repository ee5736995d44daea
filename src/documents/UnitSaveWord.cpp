// The text-document automation layer (Writer and Word) and ShortPersonName.
#include "UnitSaveWord.h"

#include "TabelErrors.h"
#include "UnitDeclension.h"
#include "UnitFileInUse.h"
#include "UnitFunction.h"
#include "UnitMyDialog.h"
#include "UnitSaveSG.h"
#include "UnitSelCalc.h"
#include "UnitType.h"
#include "ui_UnitSaveWord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

TFormSaveWord* FormSaveWord = nullptr;

namespace
{
const QString kWriter = QStringLiteral("OOf");
const QString kWord = QStringLiteral("MS");

void ReleaseAtExit()
{
    SaveWordState() = TSaveWordState();
}

void ForgetWriterTables(TSaveWordState& s)
{
    s.WriterTablesRead = false;
    s.WriterTables.clear();
    s.WriterNestedTables.clear();
    s.WriterNestedRead.clear();
}

void RequireWriterDocument()
{
    if (!SaveWordState().WriterDocument.IsObject())
        throw EAutomationError(QStringLiteral("Документ LibreOffice не відкрито"));
}

void RequireWordDocument()
{
    if (!SaveWordState().WordDoc.IsObject())
        throw EAutomationError(QStringLiteral("Документ MS Word не відкрито"));
}

// The program's texts end their lines with CR LF, which Writer would turn into a new
// paragraph that starts with an empty line break; one line end is one paragraph break.
QString WriterText(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    return result;
}

bool IsTextTable(const TOleVariant& element)
{
    return element.IsObject() && element.Call("supportsService", {"com.sun.star.text.TextTable"}).ToBool();
}

// The tables among the paragraphs of a text, in reading order (tables nested in their
// cells are not elements of the text itself).
QVector<TOleVariant> TablesOfText(const TOleVariant& text)
{
    QVector<TOleVariant> tables;
    const TOleVariant elements = text.Call("createEnumeration");
    while (elements.Call("hasMoreElements").ToBool()) {
        const TOleVariant element = elements.Call("nextElement");
        if (IsTextTable(element))
            tables.append(element);
    }
    return tables;
}

// Writer numbers its tables in the order they were made, tables nested in cells before
// the table that holds them; the fillers count as a reader (and Word) does.
TOleVariant WriterTable(int table)
{
    RequireWriterDocument();
    TSaveWordState& s = SaveWordState();
    if (!s.WriterTablesRead) {
        s.WriterTables = TablesOfText(s.WriterDocument.Call("getText"));
        s.WriterNestedTables = QVector<QVector<TOleVariant>>(s.WriterTables.size());
        s.WriterNestedRead = QVector<bool>(s.WriterTables.size(), false);
        s.WriterTablesRead = true;
    }
    if (table < 1 || table > s.WriterTables.size())
        throw EAutomationError(QStringLiteral("У документі немає таблиці %1").arg(table));
    return s.WriterTables[table - 1];
}

TOleVariant WriterNestedTable(int outer, int inner)
{
    const TOleVariant outerTable = WriterTable(outer);
    TSaveWordState& s = SaveWordState();
    if (!s.WriterNestedRead[outer - 1]) {
        QVector<TOleVariant> nested;
        const TOleVariant names = outerTable.Call("getCellNames");
        for (const TOleVariant& name : names.ToArray())
            nested += TablesOfText(outerTable.Call("getCellByName", {name}));
        s.WriterNestedTables[outer - 1] = nested;
        s.WriterNestedRead[outer - 1] = true;
    }
    const QVector<TOleVariant>& nested = s.WriterNestedTables[outer - 1];
    if (inner < 1 || inner > nested.size())
        throw EAutomationError(
            QStringLiteral("У таблиці %1 документа немає вкладеної таблиці %2").arg(outer).arg(inner));
    return nested[inner - 1];
}

// Every text reaches the document in the form a person reads: the display form (the
// stored backtick as the apostrophe ’), and a keyboard apostrophe typed into a text that
// is kept as typed (a firm name, a position) printed as the Ukrainian one too.
QString DocumentText(const QString& text)
{
    QString shown = StoredToDisplay(text);
    shown.replace(QLatin1Char('\''), QChar(0x2019));
    return shown;
}

void SetWriterCell(const TOleVariant& table, int row, int column, const QString& text)
{
    table.Call("getCellByPosition", {column - 1, row - 1})
        .Call("setString", {WriterText(DocumentText(text))});
}

void SetWordCell(const TOleVariant& table, int row, int column, const QString& text)
{
    TSaveWordState& s = SaveWordState();
    s.WordCellRange = table.Call("Cell", {row, column}).Get("Range");
    s.WordCellRange.Set("Text", DocumentText(text));
}

bool OpenWriter(const QString& path)
{
    TSaveWordState& s = SaveWordState();
    s.WriterServiceManager = CreateOleObject("com.sun.star.ServiceManager");
    // Registered once the office runs, so that it comes before the office's own end.
    static bool releaseHooked = false;
    if (!releaseHooked && QCoreApplication::instance()) {
        releaseHooked = true;
        qAddPostRoutine(ReleaseAtExit);
    }
    s.WriterDesktop = s.WriterServiceManager.Call("createInstance", {"com.sun.star.frame.Desktop"});
    s.WriterArgs =
        TOleArgs{MakePropertyValue("FilterName", "Rich Text Format"), MakePropertyValue("Hidden", true)};
    const TOleVariant document =
        s.WriterDesktop.Call("loadComponentFromURL", {CalcFileUrl(path), "_blank", 0, s.WriterArgs});
    // LibreOffice answers some unopenable files with no document rather than an error.
    if (!document.IsObject())
        throw EAutomationError(
            QStringLiteral("Не вдалось відкрити файл %1").arg(QDir::toNativeSeparators(path)));
    s.WriterDocument = document;
    try {
        const TOleVariant window =
            document.Call("getCurrentController").Call("getFrame").Call("getContainerWindow");
        window.Call("setEnable", {false});
        window.Call("setVisible", {false});
    } catch (...) {
        CloseDocument(kWriter);
        throw;
    }
    return true;
}

bool OpenWord(const QString& path)
{
    TSaveWordState& s = SaveWordState();
    if (!StartOfficeProgram(s.WordApp, "Word.Application",
                            QStringLiteral("Не вдалось запустити MS Word. Дія скасована.")))
        return false;
    try {
        s.WordDoc = s.WordApp.Get("Documents").Call("Open", {QDir::toNativeSeparators(path)});
    } catch (const ETabelError& e) {
        s.WordDoc = TOleVariant();
        ShowSystemError(e.Message);
        // Nothing of this document will be filled: Word started for it goes again.
        try {
            s.WordApp.Call("Quit");
        } catch (const ETabelError&) {
        }
        s.WordApp = TOleVariant();
        return false;
    }
    return true;
}

QFileDevice::Permissions NewFilePermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR)
        p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH)
        p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        p |= QFileDevice::WriteOther;
    return p;
}

// Writer stores under a working name beside the target, which then takes the target's
// place in one step: an earlier file of that name stays whole until the new one is.
void StoreWriter(const QString& path)
{
    TSaveWordState& s = SaveWordState();
    const QString target = StoredDocumentPath(kWriter, path);
    const QFileInfo info(target);
    if (!info.dir().exists())
        throw EFileError(
            QStringLiteral("Теки %1 не існує").arg(QDir::toNativeSeparators(info.absolutePath())));
    RefuseDocumentInUse(target);
    // One working name per document: what a store killed half-way left behind is ours and
    // goes now.
    const QString work = DocumentWorkingFile(target);
    if (QFileInfo::exists(work) && !QFile::remove(work))
        throw EFileError(
            QStringLiteral("Не вдалось видалити робочий файл %1").arg(QDir::toNativeSeparators(work)));
    QFileDevice::Permissions permissions = NewFilePermissions();
    if (info.exists())
        permissions = QFile::permissions(target);
    s.WriterArgs =
        TOleArgs{MakePropertyValue("FilterName", "Rich Text Format"), MakePropertyValue("Overwrite", true)};
    try {
        try {
            s.WriterDocument.Call("storeToURL", {CalcFileUrl(work), s.WriterArgs});
        } catch (const EAutomationError&) {
            // The office's own text is on standard error; the person is told why in plain words.
            throw EFileError(StoreFailureText(target, OfficeSessionRunning(), QStringLiteral("LibreOffice")));
        }
        if (QFileInfo(work).size() == 0)
            throw EFileError(
                QStringLiteral("LibreOffice не записав файл %1").arg(QDir::toNativeSeparators(target)));
        if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) != 0) {
            std::fprintf(stderr, "tabel: %s: %s\n", qUtf8Printable(QDir::toNativeSeparators(target)),
                         std::strerror(errno));
            throw EFileError(StoreFailureText(target, true, QStringLiteral("LibreOffice")));
        }
    } catch (...) {
        QFile::remove(work);
        throw;
    }
    // The document gets the rights a file made anew would have (or those of the file it
    // replaced).
    QFile::setPermissions(target, permissions);
}

// What a template holds that its filler cannot do without: LibreOffice opens any file,
// random bytes as a page of text, which would be filled with nothing and stored as a
// document.
struct TTemplateNeeds {
    const char* name;
    std::initializer_list<const char*> bookmarks;
    int tables;
};
const TTemplateNeeds kTemplateNeeds[] = {
    {"ProtUpov.rtf", {"FirmName", "dayProt", "Prisut", "Upov", "Golov", "Sekr"}, 0},
    {"NakKomFSS.rtf", {"FirmNam", "DateNak", "GolKom", "CharMan", "Prisut", "Zatv"}, 4},
    {"ShtatRoz.rtf", {"FirmName", "ZatvPos", "ZatvPIB", "in_date"}, 2},
    {"ChrtVac.rtf", {"FirmNam1", "FirmNam2", "ZatPos", "ZatPIB", "year1"}, 1},
    {"NakVac.rtf", {"zak1", "zak3", "zak5", "zak15", "zak21", "zak22", "zak25"}, 0},
    {"PovidVac.rtf", {"zak1", "zak2", "zak4", "zak7", "zak11"}, 0},
    {"ProtFSSUpov.rtf", {"FirmName", "dayProt", "Upovn", "PIB", "IZ", "PO", "KolDay", "FSS"}, 0},
    {"ProtFSSKom.rtf", {"FirmName", "dayProt", "Upovn", "Zast", "PIB", "IZ", "PO", "KolDay", "FSS"}, 3},
    {"ZayavZviln.rtf", {"ZatvPos", "FirmName", "ZatvPIB", "Zvil", "PIB"}, 0},
    {"NakZviln.rtf", {"FirmName", "DateNak", "PIB", "Posada", "TabNom", "Dept", "Zatv"}, 0},
    {"ZayavPriem.rtf", {"ZatvPos", "FirmName", "ZatvPIB", "Zvil", "Posada", "PIB"}, 0},
    {"NakPrin.rtf", {"FirmName", "DayNak", "PIB", "Posada", "TabNom", "Dept", "Zatv"}, 0},
    {"Povid.rtf", {"FirmName", "e1", "dt1", "dPIB", "d1"}, 1},
};

QString BrokenTemplate(const QString& source)
{
    return QStringLiteral("Шаблон %1 пошкоджено або замінено іншим файлом: відновіть його з "
                          "дистрибутива програми. Документ не створено.")
        .arg(QDir::toNativeSeparators(source));
}

// An RTF document begins with "{\rtf".
void RequireRtf(const QString& source)
{
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly) || !f.read(5).startsWith("{\\rtf"))
        throw EFileError(BrokenTemplate(source));
}

void RequireTemplateNeeds(const QString& templateName, const QString& source)
{
    const TSaveWordState& s = SaveWordState();
    for (const TTemplateNeeds& needs : kTemplateNeeds) {
        if (templateName != QLatin1String(needs.name))
            continue;
        const TOleVariant bookmarks = s.WriterDocument.Call("getBookmarks");
        for (const char* bookmark : needs.bookmarks)
            if (!bookmarks.Call("hasByName", {QString::fromLatin1(bookmark)}).ToBool())
                throw EFileError(BrokenTemplate(source));
        if (needs.tables > 0 && TablesOfText(s.WriterDocument.Call("getText")).size() < needs.tables)
            throw EFileError(BrokenTemplate(source));
    }
}
} // namespace

TSaveWordState& SaveWordState()
{
    // Never destroyed by static destruction: its references belong to the office session,
    // so they are released while the application object goes, before the session ends
    // (the routine that does so is registered when the office is first used).
    static TSaveWordState* state = new TSaveWordState;
    return *state;
}

TOleVariant MakePropertyValue(const QString& name, const TOleVariant& value)
{
    return MakeUnoPropertyValue(SaveWordState().WriterServiceManager, name, value);
}

bool OpenTemplate(const QString& kind, const QString& path)
{
    if (kind == kWriter) {
        CloseDocument(kind); // one document at a time
        return OpenWriter(path);
    }
    if (kind == kWord) {
        CloseDocument(kind);
        return OpenWord(path);
    }
    return false;
}

void SetBookmarkText(const QString& kind, const QString& bookmark, const QString& text)
{
    TSaveWordState& s = SaveWordState();
    if (kind == kWriter) {
        RequireWriterDocument();
        try {
            const TOleVariant bookmarks = s.WriterDocument.Call("getBookmarks");
            // A template without this bookmark is filled without it.
            if (!bookmarks.Call("hasByName", {bookmark}).ToBool())
                return;
            bookmarks.Call("getByName", {bookmark})
                .Call("getAnchor")
                .Call("setString", {WriterText(DocumentText(text))});
        } catch (const ETabelError&) {
        }
        return;
    }
    if (kind == kWord) {
        RequireWordDocument();
        s.WordBookmarks = s.WordDoc.Get("Bookmarks");
        s.WordBookmark = s.WordBookmarks.Call("Item", {bookmark});
        s.WordRange = s.WordBookmark.Get("Range");
        s.WordRange.Set("Text", DocumentText(text));
    }
}

void SetBookmarkTexts(const QString& kind, const TBookmarkTexts& marks)
{
    for (const auto& [bookmark, text] : marks)
        SetBookmarkText(kind, bookmark, text);
}

void SetTableRowTexts(const QString& kind, int table, int row, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        SetTableCellText(kind, table, row, i + 1, texts[i]);
}

void SetTableCellText(const QString& kind, int table, int row, int column, const QString& text)
{
    TSaveWordState& s = SaveWordState();
    if (kind == kWriter) {
        SetWriterCell(WriterTable(table), row, column, text);
        return;
    }
    if (kind == kWord) {
        RequireWordDocument();
        s.WordTables = s.WordDoc.Get("Tables");
        s.WordTable = s.WordTables.Call("Item", {table});
        SetWordCell(s.WordTable, row, column, text);
    }
}

void SetNestedTableCellText(const QString& kind, int outer, int inner, int row, int column,
                            const QString& text)
{
    TSaveWordState& s = SaveWordState();
    if (kind == kWriter) {
        SetWriterCell(WriterNestedTable(outer, inner), row, column, text);
        return;
    }
    if (kind == kWord) {
        RequireWordDocument();
        s.WordTables = s.WordDoc.Get("Tables");
        s.WordTable = s.WordTables.Call("Item", {outer}).Get("Tables").Call("Item", {inner});
        SetWordCell(s.WordTable, row, column, text);
    }
}

void AddTableRows(const QString& kind, int table, int count)
{
    TSaveWordState& s = SaveWordState();
    if (kind == kWriter) {
        const TOleVariant rows = WriterTable(table).Get("Rows");
        if (count > 0)
            rows.Call("insertByIndex", {rows.Call("getCount"), count});
        return;
    }
    if (kind == kWord) {
        RequireWordDocument();
        s.WordTables = s.WordDoc.Get("Tables");
        s.WordTable = s.WordTables.Call("Item", {table});
        for (int i = 0; i < count; ++i)
            s.WordTable.Get("Rows").Call("Add");
    }
}

void SaveDocumentAs(const QString& kind, const QString& path)
{
    TSaveWordState& s = SaveWordState();
    if (kind == kWriter) {
        RequireWriterDocument();
        StoreWriter(path);
        return;
    }
    if (kind == kWord) {
        RequireWordDocument();
        s.WordApp.Set("ScreenUpdating", true);
        s.WordApp.Set("DisplayAlerts", true);
        s.WordApp.Set("DefaultSaveFormat", "Rtf");
        s.WordDoc.Call("SaveAs", {path});
    }
}

void CloseDocument(const QString& kind)
{
    TSaveWordState& s = SaveWordState();
    if (kind == kWriter) {
        if (s.WriterDocument.IsObject()) {
            const TOleVariant document = s.WriterDocument;
            try {
                document.Call("close", {true});
            } catch (const ETabelError&) {
                try {
                    document.Call("dispose");
                } catch (const ETabelError&) {
                    // the office is gone, and the document with it
                }
            }
        }
        s.WriterDocument = TOleVariant();
        s.WriterServiceManager = TOleVariant();
        ForgetWriterTables(s);
        return;
    }
    if (kind == kWord) {
        if (s.WordDoc.IsObject()) {
            try {
                s.WordDoc.Call("Close");
            } catch (const ETabelError&) {
            }
        }
        if (s.WordApp.IsObject()) {
            try {
                s.WordApp.Call("Quit");
            } catch (const ETabelError&) {
            }
        }
        s.WordDoc = TOleVariant();
        s.WordApp = TOleVariant();
    }
}

QString StoredDocumentPath(const QString& kind, const QString& path)
{
    if (kind != kWriter)
        return path;
    QString target = QDir::fromNativeSeparators(path);
    if (!target.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
        target += QStringLiteral(".rtf");
    return QDir::cleanPath(QFileInfo(QDir(ExeDir), target).absoluteFilePath());
}

QString DocumentWorkingFile(const QString& target)
{
    // The same working name as a printout's store: a leftover of either is known by it.
    return StoreWorkingFile(target);
}

void RefuseDocumentInUse(const QString& target)
{
    QString failure;
    switch (AskAboutLockFile(
        target, {QStringLiteral("Документ"), QStringLiteral("документ"), QStringLiteral("документ створено")},
        &failure)) {
    case TLockFileOutcome::Free:
        return;
    case TLockFileOutcome::Cancelled:
        // The person stops the run here: nothing more is said.
        throw ECancelledByUser(QStringLiteral("Документ %1 не створено: створення скасовано.")
                                   .arg(QDir::toNativeSeparators(target)));
    case TLockFileOutcome::InUse:
        throw EFileError(QStringLiteral("Документ %1 відкрито в іншій програмі: закрийте його і створіть "
                                        "документ знову.")
                             .arg(QDir::toNativeSeparators(target)));
    case TLockFileOutcome::Kept:
        throw EFileError(failure +
                         QStringLiteral(" Документ %1 не створено.").arg(QDir::toNativeSeparators(target)));
    }
}

QString WorkingCopyName(const QString& templateName)
{
    const QFileInfo info(templateName);
    const QString suffix = info.suffix();
    const QString base =
        suffix.isEmpty() ? templateName : templateName.left(templateName.size() - suffix.size() - 1);
    return suffix.isEmpty() ? base + QLatin1Char('c') : base + QLatin1Char('c') + QLatin1Char('.') + suffix;
}

bool FillTextDocument(const QString& templateName, const QString& outputPath,
                      const std::function<void()>& fill)
{
    const QString source = QDir(ExeDir).filePath(QStringLiteral("templates/") + templateName);
    if (!QFileInfo(source).isFile())
        throw EFileError(QStringLiteral("Не знайдено шаблон %1.").arg(QDir::toNativeSeparators(source)));
    RequireRtf(source);
    // A document open in another program is not written over: the run stops at it.
    RefuseDocumentInUse(StoredDocumentPath(OfficeKind, outputPath));
    QTemporaryDir work(QDir::temp().filePath(QStringLiteral("tabel-document-XXXXXX")));
    if (!work.isValid())
        throw EFileError(QStringLiteral("Не вдалось створити тимчасову теку для документа."));
    const QString copy = QDir(work.path()).filePath(WorkingCopyName(QFileInfo(templateName).fileName()));
    if (!QFile::copy(source, copy))
        throw EFileError(
            QStringLiteral("Не вдалось скопіювати шаблон %1.").arg(QDir::toNativeSeparators(source)));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    TTextDocumentGuard guard(OfficeKind); // closed before the working folder goes
    // LibreOffice's own text has gone to standard error: the person reads which file and
    // why, in the program's words. Word's refusals go up as Word gave them.
    const bool writer = OfficeKind == kWriter;
    bool opened = false;
    try {
        opened = OpenTemplate(OfficeKind, copy);
    } catch (const EAutomationError&) {
        if (!writer)
            throw;
        throw EAutomationError(QStringLiteral("Не вдалось відкрити шаблон %1: %2. Документ не створено.")
                                   .arg(QDir::toNativeSeparators(source),
                                        OfficeSessionRunning()
                                            ? QStringLiteral("файл пошкоджено або його не прочитати")
                                            : QStringLiteral("LibreOffice не відповідає")));
    }
    if (!opened)
        return false;
    if (writer)
        RequireTemplateNeeds(templateName, source);
    try {
        fill();
    } catch (const EAutomationError& e) {
        if (!writer)
            throw;
        throw EAutomationError(QStringLiteral("Не вдалось заповнити документ %1 за шаблоном %2.\n%3")
                                   .arg(QDir::toNativeSeparators(StoredDocumentPath(OfficeKind, outputPath)),
                                        QDir::toNativeSeparators(templateName), e.Message));
    }
    SaveDocumentAs(OfficeKind, outputPath);
    CloseDocument(OfficeKind);
    return true;
}

QString UnbrokenFirmName(const QString& firmName)
{
    QString firm = firmName;
    firm.replace(QLatin1Char('-'), QChar(0x2011));
    return firm;
}

bool IsSignatureForm(const QString& name)
{
    if (name.contains(QLatin1Char('.')))
        return true;
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int capital = 0;
    for (const QString& w : words)
        if (IsWhollyCapitals(w))
            ++capital;
    return capital > 0 && capital < words.size();
}

QString SignatoryShortName(const QString& fullName, bool surnameFirst)
{
    const QStringList words = fullName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString single = words.join(QLatin1Char(' '));
    if (words.size() != 3 || IsSignatureForm(fullName))
        return single;
    return surnameFirst ? SurnameThenInitials(single) : InitialsThenSurname(single);
}

QString ShortPersonName(const QString& fullName)
{
    if (IsSignatureForm(fullName))
        return FromCp1251(
            ToCp1251(fullName.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '))));
    const QStringList words = FromCp1251(ToCp1251(fullName)).split(QLatin1Char(' '));
    const auto initial = [&words](int index) {
        return index < words.size() && !words[index].isEmpty() ? words[index].left(1) + QStringLiteral(". ")
                                                               : QString();
    };
    return initial(1) + initial(2) + words.value(0);
}

TFormSaveWord::TFormSaveWord(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormSaveWord>())
{
    ui->setupUi(this);
}

TFormSaveWord::~TFormSaveWord()
{
    if (FormSaveWord == this)
        FormSaveWord = nullptr;
}

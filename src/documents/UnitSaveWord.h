// The text-document automation layer through which every personnel document is filled:
// LibreOffice Writer ("OOf") or Microsoft Word ("MS") opens a working copy of an RTF
// template, bookmarks and table cells get their texts, tables grow, the document is
// stored as RTF and closed. Also ShortPersonName, and the form FormSaveWord (never shown).
//
// One document at a time, on the GUI thread:
//     TTextDocumentGuard guard(OfficeKind);   // closes whatever was opened, however it ends
//     if (!OpenTemplate(OfficeKind, workingCopy)) return;   // Word: the message was shown
//     SetBookmarkText(OfficeKind, "Name", text);
//     SetTableCellText(OfficeKind, 1, 2, 3, text);          // table 1, row 2, column 3
//     SetNestedTableCellText(OfficeKind, 1, 2, 1, 1, text); // table 2 inside table 1
//     AddTableRows(OfficeKind, 1, n);
//     SaveDocumentAs(OfficeKind, outputPath);
//     CloseDocument(OfficeKind);
// Tables, rows and columns are 1-based. "Table n" is the n-th table of the document's body
// in reading order, not counting tables nested in cells; "inner table m of table n" is
// the m-th table nested in the cells of table n, cell by cell in reading order. Any suite
// kind other than "OOf" and "MS" does nothing (OpenTemplate then returns false).
#pragma once

#include "Automation.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

// The automation references of the layer, one set for the program. OpenTemplate fills
// them; CloseDocument releases the open document (and the Word application or the
// LibreOffice service manager); the rest keep their last objects.
struct TSaveWordState {
    TOleVariant WordApp;
    TOleVariant WordDoc;
    TOleVariant WordBookmarks; // the document's bookmarks, used last
    TOleVariant WordBookmark;  // addressed last
    TOleVariant WordRange;     // of that bookmark
    TOleVariant WordTables;    // the document's tables, used last
    TOleVariant WordTable;     // addressed last
    TOleVariant WordCellRange; // of the cell written last
    TOleVariant WriterServiceManager;
    TOleVariant WriterDesktop;
    TOleVariant WriterDocument;
    TOleVariant WriterArgs; // the arguments of the last load or store
    // Writer's tables found so far in the open document: the body's own tables in reading
    // order, and the tables nested in each of them (by the body table's index).
    bool WriterTablesRead = false;
    QVector<TOleVariant> WriterTables;
    QVector<QVector<TOleVariant>> WriterNestedTables;
    QVector<bool> WriterNestedRead;
};
TSaveWordState& SaveWordState();

// A com.sun.star.beans.PropertyValue with Name and Value; the value keeps its type (a
// boolean goes as a boolean). Needs LibreOffice (the service manager is created when the
// layer has none).
TOleVariant MakePropertyValue(const QString& name, const TOleVariant& value);

// Starts the suite and opens the file; it becomes the current document.
// "OOf": opened hidden with its window disabled; failures raise EAutomationError (after
// closing what was opened). "MS": when Word cannot be started the system message box
// shows "Не вдалось запустити MS Word. Дія скасована.", when the file cannot be opened it
// shows the error's text; then Word is let go and the result is false.
bool OpenTemplate(const QString& kind, const QString& path);
// The bookmark's content becomes the text. "OOf": a bookmark the document lacks (or any
// failure of this step) is ignored; "MS": raises.
void SetBookmarkText(const QString& kind, const QString& bookmark, const QString& text);
// SetBookmarkText of each bookmark and its text, in the order given.
using TBookmarkTexts = QList<QPair<QString, QString>>;
void SetBookmarkTexts(const QString& kind, const TBookmarkTexts& marks);
// The cell (row, column) of the table gets the text; a missing table or cell raises.
void SetTableCellText(const QString& kind, int table, int row, int column, const QString& text);
// The cells of the row from the first column on get the texts, one a column.
void SetTableRowTexts(const QString& kind, int table, int row, const QStringList& texts);
// The cell (row, column) of the inner-th table nested in the outer-th table gets the text.
void SetNestedTableCellText(const QString& kind, int outer, int inner, int row, int column,
                            const QString& text);
// Appends count empty rows after the last row of the table (0 or less: nothing).
void AddTableRows(const QString& kind, int table, int count);
// Stores the current document as RTF under the path. "OOf": ".rtf" is added when the path
// does not end in it; the file is written whole under a working name beside it and then
// put in place, so a failed store leaves any earlier file as it was. "MS": Word's SaveAs
// with the path unchanged.
void SaveDocumentAs(const QString& kind, const QString& path);
// Closes the current document (Word: and quits Word) and lets the suite go. Does nothing
// when no document is open; never raises.
void CloseDocument(const QString& kind);

// Closes the document of its suite when it goes out of scope, however the filling ended.
class TTextDocumentGuard
{
  public:
    explicit TTextDocumentGuard(QString kind) : m_kind(std::move(kind)) {}
    ~TTextDocumentGuard() { CloseDocument(m_kind); }
    TTextDocumentGuard(const TTextDocumentGuard&) = delete;
    TTextDocumentGuard& operator=(const TTextDocumentGuard&) = delete;

  private:
    QString m_kind;
};

// The frame every document filler runs in, on the suite of OfficeKind: the template
// "templates/<name>" of the program folder is copied to its working copy (the name with
// "c" before ".rtf", in a folder of its own for this document, so that a read-only
// program folder or an old copy never matters), the copy is opened, `fill` sets its
// bookmarks and cells, the document is stored under outputPath (SaveDocumentAs) and
// closed. Returns false when the suite did not open it (Word: its message was shown;
// nothing is stored). A missing template, one that is no RTF document or (Writer) lacks
// the bookmarks or tables its filler needs, or a failed copy raises EFileError naming the
// template; a document open in another program (RefuseDocumentInUse) raises EFileError
// naming it, before anything is opened; an error of `fill` or of the store goes up after the document was
// closed. LibreOffice's refusals reach the caller as sentences naming the template or the
// document and the cause (LibreOffice not answering, a damaged template, a folder without
// write permission, a full disk); its own text goes to standard error only.
bool FillTextDocument(const QString& templateName, const QString& outputPath,
                      const std::function<void()>& fill);
// The file a store under `path` writes: for Writer with ".rtf" added when missing, made
// absolute; for Word the path as it is.
QString StoredDocumentPath(const QString& kind, const QString& path);
// The working file beside the target that a store writes before it takes the target's
// place: ".~" + the file name + ".part".
QString DocumentWorkingFile(const QString& target);
// When a lock file stands beside the document, asks, naming the document, whether another
// program still has it open. Answered that it has not, the lock file (left by a program
// that ended without closing the document) is removed; answered "Скасувати", raises
// ECancelledByUser; otherwise, or when the lock file cannot be removed, raises EFileError
// naming the document.
void RefuseDocumentInUse(const QString& target);
// "NakVac.rtf" gives "NakVacc.rtf".
QString WorkingCopyName(const QString& templateName);

// A firm name as the documents print it: its hyphens non-breaking ("ЛУК’ЯНІВКА-АГРО" never
// ends a line at "ЛУК’ЯНІВКА-"). Applied after the code-page step, which lacks that hyphen.
QString UnbrokenFirmName(const QString& firmName);

// The short form of a full name for commission members: the initials of the given name
// and of the patronymic, each followed by ". ", then the family name ("Іваненко Петро
// Сидорович" gives "П. С. Іваненко"). The name goes through the Windows-1251 code page;
// words are split at every single blank. A missing or empty word gives no initial.
// A name already written in its signature form stays as typed (below).
QString ShortPersonName(const QString& fullName);

// How a signatory chosen or typed in the documents window signs: family name, given name
// and patronymic give "П. С. Іваненко" (or "Іваненко П. С." with surnameFirst); a name
// already written as one signs ("Петро ОЛІЙНИК", "П. С. Іваненко") or of other than three
// words is printed as typed, its blanks made single.
QString SignatoryShortName(const QString& fullName, bool surnameFirst = false);
// Whether a typed name is already a signature form: it holds a full stop, or some of its
// words are written wholly in capitals and some not ("Петро ОЛІЙНИК").
bool IsSignatureForm(const QString& name);

namespace Ui
{
class TFormSaveWord;
}

class TFormSaveWord : public QDialog
{
    Q_OBJECT
  public:
    explicit TFormSaveWord(QWidget* parent = nullptr);
    ~TFormSaveWord() override;

  private:
    std::unique_ptr<Ui::TFormSaveWord> ui;
};

extern TFormSaveWord* FormSaveWord;

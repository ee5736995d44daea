// The personnel-documents window of a year: the signatories and the social-insurance
// participants kept per firm, the commission members with their own file, the output
// folder and the list of the year's documents.
#pragma once

#include "UnitDeferredUi.h"
#include "UnitDocRequest.h"

#include <QDialog>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

namespace Ui
{
class TFormSelectDoc;
}
class QTreeWidgetItem;

// Sex code ("1" man, "0" woman) and tax number of each employee, in the order of the
// name combos' items.
extern QStringList EmployeeSexList;
extern QStringList EmployeeRnokppList;
// The list column last clicked for sorting (0 = file name).
extern int LvSortColumn;

// The sex code of a tax number: its next-to-last character, odd "1", even "0"; the empty
// text when there is no such digit.
QString SexCodeOfRnokpp(const QString& rnokpp);

// The sex code a patronymic tells: "1" for "-ович" (and "-йович"), "0" for "-івна", "-ївна"
// or "-ична"; the empty text for any other word.
QString PatronymicSexCode(const QString& patronymic);

// A full name typed in a name field, taken apart: three words, the patronymic either the
// third ("Прізвище Ім’я По батькові") or the second ("Ім’я По батькові Прізвище"). Each part
// gets a capital first letter. False when the words are not three or no patronymic stands
// in one of the two places.
bool TakeNameApart(const QString& typed, QString& family, QString& name, QString& patronymic);

// A signatory's name as the documents use it: surname, given name and patronymic in this
// order when it can be taken apart; otherwise the words as typed (blanks made single), each
// word and each initial with a capital first letter ("п. і. олійник" gives "П. І. Олійник").
QString DocumentPersonName(const QString& typed);

// The sex code a signatory is declined with: the one the list gave (a picked name), else
// the one the patronymic of the typed name tells; the empty text when neither does.
QString SignatorySexCode(const QString& name, const QString& listCode);

// The refusal of a name field the documents cannot use as typed; `fields` pairs each
// field's caption with its text.
QString UntakeableNamesText(const QVector<QPair<QString, QString>>& fields);

// What the documents window starts when it opens, so that the first document of a run
// waits only for itself: the spelling dictionary's load on a worker and the program's
// LibreOffice (PrestartOfficeSession).
void WarmUpForDocuments();

// The commission list's file form: one line a row, the cells separated by commas, a cell
// holding a character of code 32 or below, a double quote or a comma between double
// quotes with inner quotes doubled.
QByteArray CommissionCsvText(const QVector<QStringList>& rows);
// Reads that form back: blank lines skipped, every other line one row.
QVector<QStringList> ParseCommissionCsv(const QByteArray& text);

// The list order: texts compared with the Latin letters a-z folded to capitals, other
// characters by their UTF-8 bytes, a common beginning putting the shorter first.
int CompareListText(const QString& a, const QString& b);

class TFormSelectDoc : public TDeferredUiDialog<Ui::TFormSelectDoc>
{
    Q_OBJECT
  public:
    explicit TFormSelectDoc(QWidget* parent = nullptr);
    ~TFormSelectDoc() override;

    // Rebuilds "wikend.txt" and the list of the year in seYearSel. A failing query
    // raises EDatabaseError and leaves the rows added before it.
    void SelectDoc();
    void LoadWikEnd();
    void LoadPosada();
    void LoadUpovCB();

    // Section of the firm's settings in "SETTINGS.INI" and the commission list's file
    // (a bare name: it lives in the current folder).
    static QString SettingsSection();
    static QString CommissionGridFile();

    // The commission members of SG1, every row with its five cells.
    QVector<QStringList> CommissionRows() const;

    // The window's choices as the document routines take them: a creation run makes it once,
    // after the typed names got their sex codes.
    TDocumentRequest DocumentRequest();

    // Compares two list rows in the column LvSortColumn.
    static int LVCompare(const QTreeWidgetItem* item1, const QTreeWidgetItem* item2);

    // Test seam: while set, the folder dialog shows nothing; the answerer gets the folder
    // it would start in and returns the chosen folder, or the empty text for cancel.
    static void SetFolderDialogAnswerer(std::function<QString(const QString& start)> answerer);

    // Whether a showing starts the office and loads the spelling dictionary in the
    // background, so that a run begun a few seconds later waits only for its documents.
    // Off unless the program turns it on (the tests show the window without an office).
    static void SetWarmUpOnShow(bool on);

    // Test seam: while set, the creation run hands each ticked row to the answerer instead
    // of the document routine: the routine's name ("CreateNakazVidpustka"), and for a
    // single-event document the row's file name and GUID (empty for a year document).
    using TDocumentRoutineAnswerer =
        std::function<void(const QString& routine, const QString& fileName, const QString& guid)>;
    static void SetDocumentRoutineAnswerer(TDocumentRoutineAnswerer answerer);

  public slots:
    void FormShow();
    void FormClose();
    void LVColumnClick(int column);
    void RadioButton1Change();
    void seYearSelChange();
    void sbAdd1Click();
    void sbDel1Click();
    void ComboBox2Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void ComboBox6Change();
    void ComboBox7Change();
    void ComboBox8Change();
    void ComboBox9Change();
    void ComboBox11Change();
    void Edit1EditingDone();
    void SpeedButton1Click();
    void Button1Click();
    void Button2Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

  private:
    // The window's creation as far as its controls go (made with them).
    void SetUpControls();
    void SetCommissionRows(const QVector<QStringList>& rows);
    // The commission list from its file, when there is one; a file that cannot be read is
    // said so and left as it is at closing.
    void ReadCommissionFile();
    // Places the controls for the window's size: the list takes what the window has over its
    // designed size; what lies below it moves down, what ends at the right edge follows it.
    void FollowSize();
    QSize m_designSize;
    QHash<QWidget*, QRect> m_designPlaces;
    void RebuildList();
    void RunDocuments();
    void SetRunControlsEnabled(bool enabled);
    // The sex codes of the names typed rather than picked, from their patronymics.
    void RefreshTypedSexCodes();
    // The names the ticked documents cannot use as typed; empty when every one will do.
    QString UntakeableNamesOfRun() const;
    bool m_prepared = false;       // the last showing restored every control
    bool m_commissionRead = false; // ... and the commission list from its file
    QVector<int> m_lvAutoColumns;  // list columns no width was chosen for: sized by their texts
    bool m_fitting = false;        // the program, not the user, is setting column widths
    bool m_running = false;        // a creation run is going
};

extern TFormSelectDoc* FormSelectDoc;

// The employee card: one employee's personal data, department and position, dates, weekly
// schedule and absence periods, edited in the card and stored together on save.
#pragma once

#include "UnitDeferredUi.h"
#include "UnitSQLLite3.h"

#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui
{
class TFormEmployee;
}
class QMenu;
class QLineEdit;

// The text of a one-line field as it is stored: JoinedLines (each run of line breaks one
// blank), and the blanks around the text go.
QString OneLineText(const QString& text);
// Makes line breaks pasted or typed into the field one line at once (JoinedLines), where
// the user sees it.
void KeepOneLine(QLineEdit* edit);

// The card's unit state.
extern QString EmployeeGuid; // the employee shown; empty for a new one
extern QStringList DepatIds; // id of each department of cbDepat, index for index
extern QStringList PosadIds; // id of each position of cbPosad
extern bool CardModified;    // the card holds changes not yet saved

class TFormEmployee : public TDeferredUiDialog<Ui::TFormEmployee>
{
    Q_OBJECT
  public:
    explicit TFormEmployee(QWidget* parent = nullptr);
    ~TFormEmployee() override;

    QMenu* PopupMenuVac = nullptr;
    QAction* MenuItem1 = nullptr; // "Додати"
    QAction* MenuItem3 = nullptr; // "Змінити"
    QAction* MenuItem2 = nullptr; // "Видалити"
    TSQLQuery SQLQuery1;

    void LoadEmployee();
    void LoadDepat();
    void LoadPosad();
    void LoadVacat();
    void SetDepart(const QString& id);
    void SetPosad(const QString& id);
    // True when the absence list has entries (its row 1 is shown).
    bool HasAbsences() const;

  public slots:
    void FormShow();
    void Button1Click(); // "Зберегти"; true when saved
    void Button2Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void MenuItem1Click();
    void MenuItem2Click();
    void MenuItem3Click();
    void sbDel1Click();
    void sbEdit1Click();
    void kgVacMouseDown(Qt::MouseButton button, int col, int row);

  public:
    // What the last save did: true when it stored the card.
    bool LastSaveStored() const { return m_lastSaveStored; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void SetUpControls();
    void CheckBoxChange(int day);
    // The absences grid's current cell into EVR and EVC for a command to act on; false when
    // the card has no absences.
    bool TakeCurrentAbsence();
    void MarkModified();
    // Stores the card: the checks in the order the user meets them, each failure told and
    // false; then the records it replaces, agreed to; then one transaction.
    bool SaveCard();
    // The steps of a save.
    struct TReplacedRecord {
        qlonglong RowId;
        QString Guid;
    };
    bool CheckCardDates(QWidget* owner);
    void KeepFieldsOneLine();
    bool CheckTaxNumberAndSex(const QString& drfo, QWidget* owner);
    bool CheckAbsences(QWidget* owner);
    // The firm's other records of this tax number and personnel number (`replaced`); false
    // when there are some and the user does not agree to replace them.
    bool AgreeToReplace(const QString& okpo, const QString& drfo, const QString& tabNom, const QString& guid,
                        QWidget* owner, QList<TReplacedRecord>& replaced);
    // The `employee` row's values in the order of its INSERT.
    QVariantList CardValues(const QString& okpo, const QString& drfo, const QString& guid,
                            const QString& tabNom) const;
    // The statements of the save in one transaction; false when it was rolled back.
    bool StoreCard(const QString& okpo, const QString& drfo, const QString& guid, const QString& tabNom,
                   const QList<TReplacedRecord>& replaced, bool hasAbsences);
    // The card holds what it stored.
    void TakeStoredCard(const QString& drfo, const QString& tabNom, const QString& guid);
    bool AskLoseChanges();
    void StepEmployee(int delta);
    bool DayChecked(int day) const;
    QString HoursText(int day) const;
    bool m_filling = false;
    bool m_lastSaveStored = false;
};

extern TFormEmployee* FormEmployee;

// Shows the card for the employee with this GUID (empty: a new employee) and returns when
// it is closed.
void ShowEmployee(const QString& guid);

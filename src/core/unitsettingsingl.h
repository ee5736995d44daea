// The settings dialog of the single firm: interface language, offline mode and
// minimise-to-tray ("SETTINGS.INI" section "Form1"), and the firm's name and code
// ("FIRM_SETTINGS.INI" section "00000000").
#pragma once

#include "UnitSettingsCommon.h"

#include <QDialog>
#include <memory>

namespace Ui
{
class TFormoptionsingl;
}

class TFormoptionsingl : public QDialog
{
    Q_OBJECT
  public:
    explicit TFormoptionsingl(QWidget* parent = nullptr);
    ~TFormoptionsingl() override;

    std::unique_ptr<Ui::TFormoptionsingl> ui;

  public slots:
    void FormShow();
    void form_load();
    void Button3Click();
    void CheckBox2Change();
    void CheckBox3Change();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TProgramOptionControls OptionControls() const;
    QString m_storedFirmName; // as read from the firm's settings file
};

extern TFormoptionsingl* Formoptionsingl;

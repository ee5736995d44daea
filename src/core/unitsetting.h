// The settings dialog of the multi-firm mode; this program runs in single-firm mode and never shows it.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormoption;
}

class TFormoption : public QDialog {
    Q_OBJECT
public:
    explicit TFormoption(QWidget* parent = nullptr);
    ~TFormoption() override;

private:
    std::unique_ptr<Ui::TFormoption> ui;
};

extern TFormoption* Formoption;

// The text-document automation layer and the personnel-document fillers; its form is never shown.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormSaveWord;
}

class TFormSaveWord : public QDialog {
    Q_OBJECT
public:
    explicit TFormSaveWord(QWidget* parent = nullptr);
    ~TFormSaveWord() override;

private:
    std::unique_ptr<Ui::TFormSaveWord> ui;
};

extern TFormSaveWord* FormSaveWord;

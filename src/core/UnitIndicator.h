// The progress window of a batch of personnel documents.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormIndicator;
}

class TFormIndicator : public QDialog {
    Q_OBJECT
public:
    explicit TFormIndicator(QWidget* parent = nullptr);
    ~TFormIndicator() override;

private:
    std::unique_ptr<Ui::TFormIndicator> ui;
};

extern TFormIndicator* FormIndicator;

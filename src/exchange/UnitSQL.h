// The data module of the publisher's database server connection; never shown.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormSQL;
}

class TFormSQL : public QDialog {
    Q_OBJECT
public:
    explicit TFormSQL(QWidget* parent = nullptr);
    ~TFormSQL() override;

private:
    std::unique_ptr<Ui::TFormSQL> ui;
};

extern TFormSQL* FormSQL;

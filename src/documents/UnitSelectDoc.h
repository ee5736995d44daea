// The personnel-documents window of a year: signatories, the document list and the creation run.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormSelectDoc;
}

class TFormSelectDoc : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelectDoc(QWidget* parent = nullptr);
    ~TFormSelectDoc() override;

private:
    std::unique_ptr<Ui::TFormSelectDoc> ui;
};

extern TFormSelectDoc* FormSelectDoc;

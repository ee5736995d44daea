// The controls of a window made from its form when they are first reached, or when the
// window is first shown, instead of when the window is created: a window the user may
// never open costs nothing at the start. Reached through `ui->`, they are the controls the
// form gives, set up as the window's creation would have set them up.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <utility>

template <class TUi> class TDeferredUi
{
  public:
    // `make` gives the form's empty controls holder and `destroy` deletes it, both given
    // where the form's class is complete; `setUp` makes the controls (setupUi) and does
    // what the window's creation does with them. The set-up may reach `ui->` itself: the
    // holder is there from its start.
    TDeferredUi(std::function<TUi*()> make, std::function<void(TUi*)> destroy, std::function<void()> setUp)
        : m_make(std::move(make)), m_setUp(std::move(setUp)), m_ui(nullptr, std::move(destroy))
    {
    }
    TDeferredUi(const TDeferredUi&) = delete;
    TDeferredUi& operator=(const TDeferredUi&) = delete;

    TUi* operator->() const { return get(); }
    TUi& operator*() const { return *get(); }
    // The controls, made now when not made yet.
    TUi* get() const
    {
        if (!m_ui) {
            m_ui.reset(m_make());
            m_setUp();
        }
        return m_ui.get();
    }
    bool Made() const { return m_ui != nullptr; }

  private:
    std::function<TUi*()> m_make;
    std::function<void()> m_setUp;
    mutable std::unique_ptr<TUi, std::function<void(TUi*)>> m_ui;
};

// A dialog whose controls are a TDeferredUi: they are made at the latest when the dialog is
// first shown, before its size and layout are worked out.
template <class TUi> class TDeferredUiDialog : public QDialog
{
  public:
    void setVisible(bool visible) override
    {
        if (visible)
            ui.get();
        QDialog::setVisible(visible);
    }

    // The controls, made when first reached or when the dialog is first shown.
    TDeferredUi<TUi> ui;

  protected:
    // `setUp` as for TDeferredUi; the controls holder is the form's own.
    TDeferredUiDialog(QWidget* parent, std::function<void()> setUp)
        : QDialog(parent), ui([] { return new TUi; }, [](TUi* made) { delete made; }, std::move(setUp))
    {
    }

    // Runs the window's close handler from done(), which every way of closing passes
    // through, but not again for a closing that the handler itself sets off.
    template <class F> void RunCloseHandler(F&& onClose)
    {
        if (m_closing)
            return;
        m_closing = true;
        onClose();
        m_closing = false;
    }

  private:
    bool m_closing = false;
};

// The controls of a window made from its form when they are first reached, or when the
// window is first shown, instead of when the window is created: a window the user may
// never open costs nothing at the start. Reached through `ui->`, they are the controls the
// form gives, set up as the window's creation would have set them up.
#pragma once

#include <functional>
#include <memory>
#include <utility>

template <class TUi> class TDeferredUi
{
  public:
    // `make` gives the form's empty controls holder; `setUp` makes the controls (setupUi)
    // and does what the window's creation does with them. The set-up may reach `ui->`
    // itself: the holder is there from its start.
    TDeferredUi(std::function<TUi*()> make, std::function<void()> setUp)
        : m_make(std::move(make)), m_setUp(std::move(setUp))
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
    mutable std::unique_ptr<TUi> m_ui;
};

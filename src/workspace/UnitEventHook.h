// A callback run on one kind of event of a watched object: the main window's rules "on
// every drawing" of its lists and "on entering" of its fields.
#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Installed as an event filter, runs `hook` whenever the watched object is about to handle
// an event of `type`; the event goes on to the object as ever.
class TEventHook : public QObject
{
  public:
    TEventHook(QObject* parent, QEvent::Type type, std::function<void()> hook)
        : QObject(parent), m_type(type), m_hook(std::move(hook))
    {
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type)
            m_hook();
        return QObject::eventFilter(watched, event);
    }

  private:
    QEvent::Type m_type;
    std::function<void()> m_hook;
};

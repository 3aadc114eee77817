/*
 * Closes modal windows from a timer, which keeps firing inside the nested event loop where the
 * code that opened the window is blocked. Answers and actions therefore have to be queued before
 * the window opens. A tick handles at most one window, and message boxes and other dialogs draw on
 * separate queues, each first in, first out.
 */
#include "support/modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

ModalAnswerer::ModalAnswerer(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

void ModalAnswerer::queueDialog(DialogAction action)
{
    m_actions.push_back(std::move(action));
}

void ModalAnswerer::queueBoxAnswer(const QString& buttonText)
{
    m_boxAnswers.push_back(buttonText);
}

void ModalAnswerer::clear()
{
    m_messages.clear();
    m_captions.clear();
    m_actions.clear();
    m_boxAnswers.clear();
    m_dialogs = 0;
}

// Ampersands are dropped before the exact comparison, so "&OK" matches "OK". Without a visible,
// enabled match the dialog is rejected, which still ends its event loop.
void ModalAnswerer::clickButton(QDialog* dialog, const QString& text)
{
    const auto buttons = dialog->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons) {
        if (b->text().remove(QLatin1Char('&')) == text && b->isVisible() && b->isEnabled()) {
            b->click();
            return;
        }
    }
    dialog->reject();
}

void ModalAnswerer::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // QMessageBox is itself a QDialog, so testing it second would let boxes use up dialog actions.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        m_messages << box->text();
        m_captions << box->windowTitle();
        if (!m_boxAnswers.empty()) {
            const QString answer = std::move(m_boxAnswers.front());
            m_boxAnswers.pop_front();
            clickButton(box, answer);
        } else if (QAbstractButton* b = box->defaultButton() ? box->defaultButton() : box->buttons().value(0))
            b->click();
        else
            box->reject();
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        // Answered once it is the active window, with its focus where a player finds it (on a
        // loaded machine that can take a while); one that never becomes active, after a second.
        if (!dialog->isActiveWindow()) {
            // Restarting the clock on every tick would keep the wait below 1000 ms forever.
            if (m_waitingFor != dialog) {
                m_waitingFor = dialog;
                m_waited.start();
            }
            if (m_waited.elapsed() < 1000)
                return;
        }
        m_waitingFor = nullptr;
        ++m_dialogs;
        if (m_actions.empty()) {
            dialog->reject();
            return;
        }
        // Moved out and popped before it runs, so the action may queue others or call clear().
        DialogAction action = std::move(m_actions.front());
        m_actions.pop_front();
        action(dialog);
        if (dialog->isVisible())   // an action that only filled fields: confirm with OK
            clickButton(dialog, QStringLiteral("OK"));
    }
}

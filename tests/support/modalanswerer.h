#pragma once
// Answers modal windows for tests: polls QApplication::activeModalWidget() every few
// milliseconds, records the text of every QMessageBox and closes it with its default button (or
// the next queued answer), and hands every other modal dialog to the next queued action (or rejects it when none is left).

#include <QObject>
#include <QStringList>
#include <QElapsedTimer>
#include <QTimer>

#include <deque>
#include <functional>

class QDialog;
class QWidget;

class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    using DialogAction = std::function<void(QDialog*)>;

    explicit ModalAnswerer(QObject* parent = nullptr);

    // The action for the next modal dialog that is not a message box (it must close the dialog).
    void queueDialog(DialogAction action);
    // The button (by its text) that answers the next message box instead of its default one.
    void queueBoxAnswer(const QString& buttonText);

    // Texts of the message boxes seen so far, in order; captions too.
    QStringList messages() const { return m_messages; }
    QStringList captions() const { return m_captions; }
    int dialogsSeen() const { return m_dialogs; }
    void clear();

    // Clicks the dialog's button whose text is `text` (e.g. "OK", "Cancel").
    static void clickButton(QDialog* dialog, const QString& text);

private:
    void poll();

    QTimer m_timer;
    const QWidget* m_waitingFor = nullptr;   // a dialog shown but not yet active, since m_waited
    QElapsedTimer m_waited;
    QStringList m_messages;
    QStringList m_captions;
    std::deque<DialogAction> m_actions;
    std::deque<QString> m_boxAnswers;
    int m_dialogs = 0;
};

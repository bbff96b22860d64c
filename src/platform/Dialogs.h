#pragma once

#include <QString>

class QWidget;

// Modal user feedback: a message with OK, a Yes/No question (optionally with a check
// box), open and save dialogs.
// The editor talks only to this interface so tests can script the answers.
class Dialogs {
public:
    enum class Answer { Yes, No };
    enum class SaveChoice { Save, Discard, Cancel };

    virtual ~Dialogs() = default;
    virtual void showMessage(const QString& text) = 0;
    virtual Answer askYesNo(const QString& question) = 0;
    // A Yes/No question whose default button is No, for a step that loses the player's
    // data: Enter or Escape answers No.
    virtual Answer askYesNoDefaultNo(const QString& question) = 0;
    // A Yes/No question with a check box below it; `checked` gives the box's first state
    // and returns the state it was left in. Without a check box of its own a dialog
    // service asks the plain question and leaves `checked` as it was.
    virtual Answer askYesNoWithCheckBox(const QString& question,
                                        const QString& /*checkBoxText*/, bool& /*checked*/) {
        return askYesNo(question);
    }
    // A question about changes that would be lost, answered Save, Discard or Cancel;
    // Save is the default button and Escape cancels. Without buttons of its own a dialog
    // service asks Yes/No, and No cancels: nothing is discarded unasked.
    virtual SaveChoice askSaveDiscardCancel(const QString& question) {
        return askYesNo(question) == Answer::Yes ? SaveChoice::Save : SaveChoice::Cancel;
    }
    // Empty result: cancelled.
    virtual QString openFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
};

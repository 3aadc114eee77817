#pragma once
// The editor side of CleanStoredText: whatever reaches a name or note edit (typing, paste, drop,
// input methods) has the characters a list line cannot hold turned into spaces as it arrives.
// The ends are trimmed when the text is taken, not while it is typed.

#include <QValidator>

class StoredTextValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};

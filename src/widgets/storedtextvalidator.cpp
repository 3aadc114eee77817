#include "widgets/storedtextvalidator.h"

#include "core/cityname.h"

QValidator::State StoredTextValidator::validate(QString& input, int& /*pos*/) const
{
    // One character for one: the cursor stays where it was.
    for (QChar& c : input)
        if (IsUnstorableChar(c))
            c = u' ';
    return Acceptable;
}

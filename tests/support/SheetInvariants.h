#pragma once

#include <string>
#include <vector>

class CTarvexView;
class MemoryForm;

// The rules the sheet keeps between any two commands, checked over the view's fields and the
// main form. Each broken rule comes back as one line naming what is wrong and the values seen;
// an empty list means the sheet is sound. No test framework, so fuzzers and the soak run use it
// too.
std::vector<std::string> CheckSheetInvariants(const CTarvexView& view, const MemoryForm& form);

// The interlocks of the open Knock Back Options dialog, over its form.
std::vector<std::string> CheckKnockBackDialogInvariants(const MemoryForm& dialogForm);

// CheckSheetInvariants across a run: it also remembers that the partial-die marker has been
// written, after which an empty marker is a fault (it starts empty, and every writer of "none"
// writes two blanks).
class SheetWatch {
public:
    std::vector<std::string> Check(const CTarvexView& view, const MemoryForm& form);

private:
    bool m_markerWritten = false;
};

// The lines of a check joined for a failure message.
std::string JoinInvariantFaults(const std::vector<std::string>& faults);

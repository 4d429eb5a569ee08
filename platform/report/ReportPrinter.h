#pragma once
// Prints a pre-rendered document. The printer-selection dialog is a function the caller passes,
// so that forms can route it through their dialog service and tests never open one.

#include "report/Document.h"

#include <functional>

class QPrinter;
class QWidget;

namespace report {

class ReportPrinter {
public:
    // Lets the user choose the printer and pages; false when the user cancels.
    using PrintDialog = std::function<bool(QPrinter&)>;

    // The system's print dialog (with page ranges), parented to the widget.
    static PrintDialog systemDialog(QWidget* parent = nullptr);

    // Sets the printer up for the document's sheet, asks the dialog (when given) and prints the
    // chosen page range. False when the dialog was cancelled; ReportError when printing fails.
    static bool print(const Document& doc, QPrinter& printer, const PrintDialog& dialog = {});
};

} // namespace report

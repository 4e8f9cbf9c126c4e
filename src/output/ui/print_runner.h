// Running a print job: through the print dialog, into a PDF file in the documents folder (the
// command line without a printer), or into a named PDF file for scripts.
#pragma once
#include <string>

class QWidget;

namespace qv {

class PrintJob;

// The print dialog with the job's pages, the selection choice preset when there is one; prints on
// OK. False when the dialog was cancelled or printing failed (the user was told).
bool RunPrintDialog(PrintJob& job, QWidget* parent);

// True when the system lists a printer; without one the job goes to a PDF file.
bool HavePrinter();

// Prints into "NAME.pdf" (NAME: the document's file name without extension) in the user's
// documents folder; that file's path, or empty with `error` set.
std::string PrintToDocumentsPdf(PrintJob& job, const std::string& documentName, std::string* error);

// Prints the file `input` with the saved page setup into the PDF file `output` (written whole or
// not at all). 0 on success; otherwise a message on stderr and 1. Makes its own application
// object (offscreen when no platform is chosen).
int PrintFileToPdfForScript(int argc, char** argv, const std::string& input, const std::string& output);

}  // namespace qv

// Raw print queues: the printer list and a raw byte sink per job.
//
// The list holds the CUPS destinations as "QUEUE on DEVICE-URI" entries with
// the default queue marked. A job goes either to a queue (libcups, raw
// format, so the bytes reach the device unaltered) or to a file (written
// under a temporary name and renamed into place when the job closes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nj4::platform {

struct PrinterEntry {
    std::string queue;      // CUPS destination name
    std::string deviceUri;  // its device-uri, or "" when unknown
    bool isDefault = false;
    std::string display() const { return queue + " on " + deviceUri; }
};

// Destinations of the CUPS server (CUPS_SERVER and the usual client
// configuration decide which). Empty when no server answers.
std::vector<PrinterEntry> listPrinters();
// Index of the default queue in listPrinters(), -1 when there is none.
int defaultPrinterIndex(const std::vector<PrinterEntry>& printers);

// The CUPS web page of a queue (its jobs): "http://HOST:PORT/printers/NAME"
// with the name percent-encoded; a server reached through a local socket is
// "localhost".
std::string queueWebPage(const std::string& queue);

class RawJobSink {
public:
    virtual ~RawJobSink() = default;
    // Returns the count the sink reports as written (0..count); a failure
    // also sets failed().
    virtual std::size_t write(const void* data, std::size_t count) = 0;
    // Ends the job; for a queue the job is submitted, for a file it is renamed
    // into place. Returns false when that failed.
    virtual bool close() = 0;
    // Discards the job (file removed, queue job cancelled).
    virtual void abandon() = 0;
    virtual bool failed() const = 0;
    virtual std::string describe() const = 0;  // "queue NAME" or "file PATH"
};

struct OpenResult {
    std::unique_ptr<RawJobSink> sink;  // null when the open failed
    int errorCode = 0;                 // errno-style code for systemErrorText()
    std::string message;               // what went wrong, for the user
    std::string deviceName;            // queue name (or the file) selected
    std::string portName;              // device URI of the queue
};

// printerIndex indexes listPrinters(); -1 selects the default queue. A
// non-empty outputFile writes the bytes to that file instead of a queue.
OpenResult openRawJob(int printerIndex, const std::string& docName, const std::string& outputFile);
// Same, by queue name.
OpenResult openRawJobOnQueue(const std::string& queue, const std::string& docName);

}  // namespace nj4::platform

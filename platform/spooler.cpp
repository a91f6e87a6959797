// The printer list and the choice of a raw job's backend.
#include "platform/spooler.h"

#include "platform/buffered_sink.h"
#include "spooler_backends.h"

#include <cups/cups.h>

#include <cctype>
#include <cerrno>

namespace nj4::platform {
namespace {

// Decides where a raw job goes and leaves the transfer to the backends. openRawJob turns an index
// into a queue using a freshly fetched list, then calls the CUPS or the file backend, which fills
// the shared OpenResult with a sink or an error. The resulting sink is passed through buffered
// before it is returned. Failures travel in the result's errorCode and message, so callers must
// check the sink.
constexpr int kConnectTimeoutMs = 5000;

// The server's destinations; `reached` tells whether the server answered.
std::vector<PrinterEntry> queryPrinters(bool& reached) {
    std::vector<PrinterEntry> printers;
    http_t* http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs, nullptr);
    // Lets openRawJob tell a silent server from one that has no queues; listPrinters drops the
    // difference.
    reached = http != nullptr;
    if (!http) return printers;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    // The default follows PRINTER / LPDEST and lpoptions, as for lp.
    const cups_dest_t* def = cupsGetDest(nullptr, nullptr, count, dests);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& d = dests[i];
        if (d.instance) continue;  // instances share their queue's device
        PrinterEntry e;
        e.queue = d.name;
        if (const char* uri = cupsGetOption("device-uri", d.num_options, d.options)) e.deviceUri = uri;
        // If the default is an instance of a queue, no entry is marked, because instances are
        // skipped above.
        e.isDefault = def ? (def->instance == nullptr && e.queue == def->name) : d.is_default != 0;
        printers.push_back(std::move(e));
    }
    cupsFreeDests(count, dests);
    httpClose(http);
    return printers;
}

}  // namespace

std::vector<PrinterEntry> listPrinters() {
    bool reached = false;
    return queryPrinters(reached);
}

std::string queueWebPage(const std::string& queue) {
    const std::string server = cupsServer();
    // A server name that begins with "/" is the path of a local socket.
    const bool local = server.empty() || server[0] == '/';
    // "host1:8631" splits into "host1" and "8631". Without a colon substr takes the whole name and
    // the port comes from ippPort().
    const std::size_t colon = local ? std::string::npos : server.rfind(':');
    const std::string host = local ? "localhost" : server.substr(0, colon);
    const std::string port = colon == std::string::npos ? std::to_string(ippPort()) : server.substr(colon + 1);
    std::string page = "http://" + host + ":" + port + "/printers/";
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The unsigned type keeps bytes above 127 from becoming negative, which isalnum and the kHex
    // index could not take. A space (0x20) becomes "%20".
    for (unsigned char c : queue) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            page += char(c);
        } else {
            page += '%';
            page += kHex[c >> 4];
            page += kHex[c & 15];
        }
    }
    return page;
}

int defaultPrinterIndex(const std::vector<PrinterEntry>& printers) {
    for (std::size_t i = 0; i < printers.size(); ++i)
        if (printers[i].isDefault) return int(i);
    return -1;
}

OpenResult openRawJob(int printerIndex, const std::string& docName, const std::string& outputFile) {
    OpenResult result;
    // Output to a file with the default queue needs no queue at all; an
    // explicit index must still name a queue of the list.
    if (!outputFile.empty() && printerIndex == -1) {
        result.deviceName = outputFile;
        detail::openFileJob(outputFile, result);
        result.sink = buffered(std::move(result.sink));
        return result;
    }
    bool reached = false;
    const auto printers = queryPrinters(reached);
    if (!reached) {
        detail::unreachableServer(result);
        return result;
    }
    // With no default queue this stays -1 and fails the range check below, where printerIndex
    // picks the message.
    const int index = printerIndex == -1 ? defaultPrinterIndex(printers) : printerIndex;
    if (index < 0 || index >= int(printers.size())) {
        result.errorCode = ENOENT;
        result.message = printerIndex == -1 ? "There is no default print queue"
                                            : "There is no print queue number " + std::to_string(printerIndex);
        return result;
    }
    const PrinterEntry& printer = printers[std::size_t(index)];
    // Set before the backend runs, so both names are present even if opening fails. When output
    // goes to a file under an explicit index, they still name the queue.
    result.deviceName = printer.queue;
    result.portName = printer.deviceUri;
    if (outputFile.empty())
        detail::openCupsJob(printer.queue, docName, result);
    else
        detail::openFileJob(outputFile, result);
    result.sink = buffered(std::move(result.sink));
    return result;
}

// Fetches no list: an unknown queue shows up only as the backend's error, and portName stays
// empty.
OpenResult openRawJobOnQueue(const std::string& queue, const std::string& docName) {
    OpenResult result;
    result.deviceName = queue;
    detail::openCupsJob(queue, docName, result);
    result.sink = buffered(std::move(result.sink));
    return result;
}

}  // namespace nj4::platform

// Raw job on a CUPS queue: Create-Job, then one Send-Document in the raw
// format streamed with cupsWriteRequestData, so the bytes reach the device
// unaltered.
#include "spooler_backends.h"

#include <cups/cups.h>

#include <cerrno>

namespace nj4::platform::detail {
namespace {

constexpr int kConnectTimeoutMs = 5000;

int errnoFor(ipp_status_t status) {
    switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND: return ENOENT;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED: return EACCES;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return ECONNREFUSED;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return EBUSY;
    default: return EIO;
    }
}

http_t* connectToServer() {
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs, nullptr);
}

class CupsJobSink final : public RawJobSink {
public:
    CupsJobSink(http_t* http, std::string queue, int job) : http_(http), queue_(std::move(queue)), job_(job) {}
    ~CupsJobSink() override {
        if (http_) abandon();
    }

    std::size_t write(const void* data, std::size_t count) override {
        if (!http_) {
            failed_ = true;
            return 0;
        }
        if (count == 0) return 0;
        if (cupsWriteRequestData(http_, static_cast<const char*>(data), count) != HTTP_STATUS_CONTINUE) {
            failed_ = true;
            return 0;
        }
        written_ += count;
        return count;
    }

    bool close() override {
        if (!http_) return false;
        const ipp_status_t status = cupsFinishDocument(http_, queue_.c_str());
        if (written_ == 0) {
            // The scheduler refuses a document without bytes and would keep
            // the job pending; an empty raw job has nothing for the device,
            // so it is cancelled and counts as done.
            cupsCancelJob2(http_, queue_.c_str(), job_, 0);
            httpClose(http_);
            http_ = nullptr;
            return !failed_;
        }
        httpClose(http_);
        http_ = nullptr;
        return status == IPP_STATUS_OK && !failed_;
    }

    void abandon() override {
        if (!http_) return;
        // The document request is still open on this connection; dropping
        // it and cancelling over a fresh one stops the job.
        httpClose(http_);
        http_ = nullptr;
        if (http_t* other = connectToServer()) {
            cupsCancelJob2(other, queue_.c_str(), job_, 0);
            httpClose(other);
        }
    }

    bool failed() const override { return failed_; }
    std::string describe() const override { return "queue " + queue_; }

private:
    http_t* http_;
    std::string queue_;
    int job_;
    std::size_t written_ = 0;
    bool failed_ = false;
};

void fail(OpenResult& result, const std::string& queue, const std::string& what) {
    result.errorCode = errnoFor(cupsLastError());
    result.message = "Cannot " + what + " on print queue " + queue + ": " + cupsLastErrorString();
}

}  // namespace

void unreachableServer(OpenResult& result) {
    result.errorCode = ECONNREFUSED;
    result.message = std::string("The print server ") + cupsServer() + " cannot be reached";
}

void openCupsJob(const std::string& queue, const std::string& docName, OpenResult& result) {
    http_t* http = connectToServer();
    if (!http) {
        unreachableServer(result);
        return;
    }
    const std::string title = docName.empty() ? "untitled" : docName;
    const int job = cupsCreateJob(http, queue.c_str(), title.c_str(), 0, nullptr);
    if (job <= 0) {
        fail(result, queue, "create a job");
        httpClose(http);
        return;
    }
    if (cupsStartDocument(http, queue.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        fail(result, queue, "start the document");
        cupsCancelJob2(http, queue.c_str(), job, 0);
        httpClose(http);
        return;
    }
    result.sink = std::make_unique<CupsJobSink>(http, queue, job);
}

}  // namespace nj4::platform::detail

// Web requests: one HTTPS GET into memory, carried out in the background while the game goes on
// and looked at once per frame (Poll never blocks). TLS certificates are always verified; the
// body is cut off at a size limit and the whole request at a time limit.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace Engine {

struct CurlLibrary;

struct WebRequestOptions {
    long timeoutMs = 30000;  // the whole request, connecting included
    long connectTimeoutMs = 10000;
    std::size_t maxBytes = std::size_t(16) << 20;  // a larger body fails the request
    std::string caFile;  // PEM file of trusted authorities; empty: the system's
};

class WebRequest {
public:
    // Starts a GET of `url`, which must be an https address (anything else fails at once).
    static std::unique_ptr<WebRequest> Get(const std::string& url, WebRequestOptions options = {});
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Moves the transfer on without waiting; true once it has finished, well or not.
    bool Poll();
    bool Done() const { return _done; }
    // Finished with an HTTP status of 200 to 299 and a whole body.
    bool Succeeded() const { return _done && _error.empty(); }
    // Why it failed (connection, certificate, time, size, status); empty on success.
    const std::string& Error() const { return _error; }
    long Status() const { return _status; }
    const std::string& Body() const { return _body; }

private:
    WebRequest() = default;
    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self);
    void Finish(int curlCode);

    const CurlLibrary* _curl = nullptr;  // null when the request failed before it started
    void* _multi = nullptr;
    void* _easy = nullptr;
    WebRequestOptions _options;
    std::string _body;
    std::string _error;
    char _curlError[256] = {};
    long _status = 0;
    bool _done = false;
    bool _tooLarge = false;
};

}  // namespace Engine

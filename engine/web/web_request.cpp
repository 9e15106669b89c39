/*
 * Carries one HTTPS GET through libcurl's multi interface, driven by the caller's polling. Get
 * sets up the handles without transferring anything; each Poll then advances the transfer, during
 * which OnData gathers the body, and passes the completion message to Finish. Failures in Get and
 * Finish alike end as _done with a text in _error, which is what Succeeded reads.
 */
#include "engine/web/web_request.hpp"

#include "engine/web/curl_library.hpp"

namespace Engine {

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url, WebRequestOptions options) {
    std::unique_ptr<WebRequest> request(new WebRequest());
    request->_options = std::move(options);
    if (url.rfind("https://", 0) != 0) {
        request->_done = true;
        request->_error = "only https addresses are fetched";
        return request;
    }
    // Curl puts its reason straight into _error, so the failure branch only has to mark the
    // request done.
    const CurlLibrary* curl = Curl(&request->_error);
    if (!curl) {
        request->_done = true;
        return request;
    }
    request->_curl = curl;
    CURL* easy = curl->easyInit();
    CURLM* multi = curl->multiInit();
    request->_easy = easy;
    request->_multi = multi;
    if (!easy || !multi) {
        request->_done = true;
        request->_error = "cannot make a request";
        return request;
    }
    curl->easySetopt(easy, CURLOPT_URL, url.c_str());
    curl->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are not followed: a 301 ends the request and Finish reports it as an error status.
    curl->easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl->easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request->_options.caFile.empty())
        curl->easySetopt(easy, CURLOPT_CAINFO, request->_options.caFile.c_str());
    curl->easySetopt(easy, CURLOPT_TIMEOUT_MS, request->_options.timeoutMs);
    curl->easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request->_options.connectTimeoutMs);
    curl->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl keeps this pointer and the one given as WRITEDATA, so the request must stay at one
    // address while the handle lives. Strings such as the URL are copied by libcurl.
    curl->easySetopt(easy, CURLOPT_ERRORBUFFER, request->_curlError);
    curl->easySetopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnData);
    curl->easySetopt(easy, CURLOPT_WRITEDATA, request.get());
    curl->easySetopt(easy, CURLOPT_USERAGENT, "NuttyRoads");
    if (request->_options.maxBytes > 0)
        curl->easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(request->_options.maxBytes));
    curl->multiAddHandle(multi, easy);
    return request;
}

WebRequest::~WebRequest() {
    // Null means no handles were made. Otherwise the easy handle leaves the multi handle before
    // either is cleaned up, the order libcurl requires; the separate checks cover a Get where only
    // one was created.
    if (!_curl) return;
    if (_multi && _easy) _curl->multiRemoveHandle(static_cast<CURLM*>(_multi), _easy);
    if (_easy) _curl->easyCleanup(static_cast<CURL*>(_easy));
    if (_multi) _curl->multiCleanup(static_cast<CURLM*>(_multi));
}

std::size_t WebRequest::OnData(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const std::size_t bytes = size * count;
    // A chunk is taken whole or refused: with a limit of 10 and 8 bytes held, 2 more fit, but 4
    // make 12 and end the transfer.
    if (request->_body.size() + bytes > request->_options.maxBytes) {
        request->_tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    request->_body.append(data, bytes);
    return bytes;
}

bool WebRequest::Poll() {
    if (_done) return true;
    auto* multi = static_cast<CURLM*>(_multi);
    int running = 0;
    _curl->multiPerform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = _curl->multiInfoRead(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) Finish(message->data.result);
    }
    return _done;
}

void WebRequest::Finish(int curlCode) {
    _done = true;
    _curl->easyGetinfo(static_cast<CURL*>(_easy), CURLINFO_RESPONSE_CODE, &_status);
    const auto code = static_cast<CURLcode>(curlCode);
    // Size comes first because a refusal in OnData reaches here as a general write error, which
    // would hide the real reason.
    if (_tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        _error = "the answer is larger than " + std::to_string(_options.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        _error = _curlError[0] ? std::string(_curlError) : _curl->easyStrerror(code);
    } else if (_status < 200 || _status > 299) {
        _error = "the server answered with status " + std::to_string(_status);
    }
    // Drops a partial body or the server's error page, so a failed request has none.
    if (!_error.empty()) _body.clear();
}

}  // namespace Engine

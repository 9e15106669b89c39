/*
 * Drives one libcurl transfer through a multi handle of its own, so it moves on as Poll is called
 * and the caller never waits. Get sets the handles up and returns a request that is either queued
 * or already done with an error. During Poll curl passes body bytes to OnData, and its completion
 * message goes to Finish, which settles the status, the error and the body.
 */
#include "engine/web/web_request.hpp"

#include <curl/curl.h>

#include <mutex>

namespace Engine {
namespace {

void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url, WebRequestOptions options) {
    InitialiseOnce();
    std::unique_ptr<WebRequest> request(new WebRequest());
    request->_options = std::move(options);
    if (url.rfind("https://", 0) != 0) {
        request->_done = true;
        request->_error = "only https addresses are fetched";
        return request;
    }
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    request->_easy = easy;
    request->_multi = multi;
    if (!easy || !multi) {
        request->_done = true;
        request->_error = "cannot make a request";
        return request;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect is not followed: a 302 arrives as the final status, and Finish reports it as an
    // error.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request->_options.caFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, request->_options.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request->_options.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request->_options.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->_curlError);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnData);
    // Curl keeps this raw pointer and the address of _curlError, so the request must stay at one
    // address while the handle lives.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "NuttyRoads");
    // Stops early when the server declares too large a size; OnData counts the bytes when none is
    // declared. Curl reads 0 as no limit, but OnData then still refuses the first byte.
    if (request->_options.maxBytes > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(request->_options.maxBytes));
    curl_multi_add_handle(multi, easy);
    return request;
}

WebRequest::~WebRequest() {
    // The easy handle leaves the multi handle before either is freed, as curl requires. Both are
    // null when Get refused the address.
    if (_multi && _easy) curl_multi_remove_handle(static_cast<CURLM*>(_multi), _easy);
    if (_easy) curl_easy_cleanup(static_cast<CURL*>(_easy));
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

std::size_t WebRequest::OnData(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const std::size_t bytes = size * count;
    // With a limit of 10 and 8 bytes held, a chunk of 2 is kept and a chunk of 3 ends the
    // transfer.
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
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) Finish(message->data.result);
    }
    return _done;
}

void WebRequest::Finish(int curlCode) {
    _done = true;
    curl_easy_getinfo(static_cast<CURL*>(_easy), CURLINFO_RESPONSE_CODE, &_status);
    const auto code = static_cast<CURLcode>(curlCode);
    // Tested first because a stop by OnData reaches here as a plain write error, which would hide
    // the real reason.
    if (_tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        _error = "the answer is larger than " + std::to_string(_options.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        _error = _curlError[0] ? std::string(_curlError) : curl_easy_strerror(code);
    } else if (_status < 200 || _status > 299) {
        _error = "the server answered with status " + std::to_string(_status);
    }
    // A failed request keeps no partial body, nor the page sent with a 404.
    if (!_error.empty()) _body.clear();
}

}  // namespace Engine

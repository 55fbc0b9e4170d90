#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace net {

// One HTTP request as the app sends it. Only http and https addresses are fetched.
struct HttpRequest {
    std::string method = "POST";  // "POST" or "GET"
    std::string url;
    std::string
        body;  // POST only; sent as application/x-www-form-urlencoded unless a header says else
    std::vector<std::pair<std::string, std::string>> headers;
    double timeoutSeconds = 60;
    std::size_t maxBodyBytes = 0;  // 0: no cap on the answer's size
    bool followRedirects = false;
    // https only: a PEM file of the certificate authorities to trust instead of the system's
    // (a service whose certificate a private authority signed). The peer is always verified.
    std::string caFile;

    static HttpRequest post(std::string url, std::string body, double timeoutSeconds = 60) {
        HttpRequest r;
        r.url = std::move(url);
        r.body = std::move(body);
        r.timeoutSeconds = timeoutSeconds;
        return r;
    }
    static HttpRequest get(std::string url, double timeoutSeconds, std::size_t maxBodyBytes) {
        HttpRequest r;
        r.method = "GET";
        r.url = std::move(url);
        r.timeoutSeconds = timeoutSeconds;
        r.maxBodyBytes = maxBodyBytes;
        r.followRedirects = true;
        return r;
    }
};

}  // namespace net

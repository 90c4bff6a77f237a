#ifndef VN_ONVIF_HTTP_DIGEST_H
#define VN_ONVIF_HTTP_DIGEST_H

// HTTP Digest authentication (MD5) for the HTTP snapshot client and the RTSP client.
// A challenge that offers qop is answered in the "auth" form (cnonce, nc); one without qop
// in the older form whose response covers only the nonce. opaque and algorithm are echoed.
// A verified Authentication-Info lets the next request to the same host be answered from a
// per-host cache without a new challenge.
//
// Everything works on the caller's values except the per-host cache, which is process-wide
// and guarded by its own lock, so the HTTP and RTSP threads may both use the module.

#include <map>
#include <string>

// Keys: "username", "pwd", "uri", "method", the challenge's own ("realm", "nonce", "qop",
// "opaque", "algorithm", ...), "cnonce", "nc", and "rspauth" from Authentication-Info.
using DigestContext = std::map<std::string, std::string>;

// Answers a WWW-Authenticate (or RTSP) Digest challenge: out receives the Authorization
// value and context the values it was built from. 1 on success, 0 (out empty) when the
// challenge has no Digest scheme, breaks the parameter grammar, offers only qop values
// other than "auth", or names an algorithm other than MD5.
// An empty challenge reuses the first cached context of the host (its next nc).
int challenge2auth(const std::string& challenge, const std::string& user, const std::string& password,
                   const std::string& host, const std::string& uri, const std::string& method, std::string& out,
                   DigestContext& context);

// Checks the server's Authentication-Info header ("Authentication-Info: k=v, ...") against
// the context of the request: 1 when its rspauth matches. A match caches the context with
// the next nc for the host (up to nc 00000020).
int Auth_Info(const std::string& header, const std::string& host, DigestContext& context);

// Parses a comma-separated list of key=value pairs (token or quoted-string values) into
// the context; a key already present keeps its value. False on the first character that
// breaks the grammar; pairs read before it stay.
bool parseDetails(const std::string& text, DigestContext& context);

// username ":" realm ":" pwd
void Makeup_A1(std::string& out, const DigestContext& context);
// method ":" uri
void Makeup_A2(std::string& out, const DigestContext& context);
// The lower-case hex response of A1 and A2: with qop over nonce, nc, cnonce and qop, without
// qop over the nonce alone.
void Makeup_MD5Response(const std::string& a1, const std::string& a2, std::string& out,
                        const DigestContext& context);
// Appends key="value" and a comma when the context holds the key.
void append_Details(std::string& out, const std::string& key, const DigestContext& context);

#endif

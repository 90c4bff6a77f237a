# HTTP Digest answers, the HTTP client and the snapshot download.
vn_add_gtest(vnonvif_http_digest_test SOURCES HttpDigestTest.cpp LIBS vnonvif_core)
vn_add_fuzz_test(vnonvif_fuzz_digest SOURCES FuzzDigest.cpp LIBS vnonvif_core)
vn_add_gtest(vnonvif_http_client_test SOURCES HttpResponseHeadTest.cpp HttpClientTest.cpp
  LIBS vnonvif_core vn_onvifsim)
# A program of its own: it stands in for the C library's name lookup.
vn_add_gtest(vnonvif_http_resolve_test SOURCES HttpResolveTest.cpp LIBS vnonvif_core vn_onvifsim)
vn_add_fuzz_test(vnonvif_fuzz_http_head SOURCES FuzzHttpHead.cpp LIBS vnonvif_core)
vn_add_gtest(vnonvif_snapshot_test SOURCES SnapshotTest.cpp LIBS vnonvif_core vn_onvifsim)

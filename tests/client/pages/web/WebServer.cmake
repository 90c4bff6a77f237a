# The local picture server over loopback connections (offscreen), and its request-line reader
# fuzzed.
vn_add_gtest(test_pages_web_server QT
  SOURCES WebServerTest.cpp
  LIBS vn_pages_web Qt5::Network Qt5::Test LABELS client)
vn_add_fuzz_test(pages_web_request_line_fuzz SOURCES FuzzWebRequestLine.cpp LIBS vn_pages_web LABELS client RUNS 20000)

# The device reports and connection states to the pages' JSON, on their own and on a page
# (offscreen), and the three report converters fuzzed.
vn_add_gtest(test_pages_web_reports QT
  SOURCES WebPageReportsTest.cpp WebPageReportsPageTest.cpp
  LIBS vn_pages_web Qt5::Test LABELS client)
vn_add_fuzz_test(pages_web_reports_fuzz SOURCES FuzzWebReports.cpp LIBS vn_pages_web LABELS client RUNS 20000)

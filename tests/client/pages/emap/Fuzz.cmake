# Arbitrary drop payloads read by the map editor.
vn_add_fuzz_test(pages_emap_drop_payload_fuzz RUNS 20000
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/FuzzEmapDropPayload.cpp
  LIBS vn_pages_emap)

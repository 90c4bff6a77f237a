# Event XML turned into JSON for the event readers.
vn_add_gtest(vnonvif_xml2json_test SOURCES Xml2JsonTest.cpp LIBS vnonvif_core)
vn_add_fuzz_test(vnonvif_fuzz_xml2json SOURCES FuzzXml2Json.cpp LIBS vnonvif_core)

# Icons that decode their picture on first use.
vn_add_gtest(test_core_lazy_icon QT SOURCES lazyicon/LazyIconEngineTest.cpp LIBS vn_client_core Qt5::Widgets LABELS core)

// Entry point for tests that drive real windows on the offscreen platform.
#pragma once

#include "quill_test.h"

#include <QApplication>

#define QUILL_APP_TEST_MAIN(TestObject) QUILL_TEST_MAIN_IMPL(QApplication, TestObject)

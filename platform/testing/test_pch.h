// Headers that the platform and host tests include; compiled once for them.
#pragma once
#include <QCoroTask>
#include <QTest>
#include <nlohmann/json.hpp>
#include <testing/fake_host.h>

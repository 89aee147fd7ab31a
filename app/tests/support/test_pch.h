// Headers that nearly every app test includes; compiled once for all of them.
#pragma once
#include <QCoroTask>
#include <QtTest>
#include <testing/fake_host.h>

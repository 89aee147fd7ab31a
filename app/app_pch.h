// Headers nearly every part of the app includes; compiled once for the whole library.
#pragma once
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

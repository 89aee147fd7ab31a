// Headers nearly every part of the app includes; compiled once for all of the app's libraries.
#pragma once
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

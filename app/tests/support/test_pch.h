// Headers that many app tests include; compiled once for all of them.
#pragma once
#include <QCoroTask>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <testing/fake_host.h>

#include "config/flavor_config.h"
#include "localizations/localization_scope.h"
#include "navigation/navigator.h"
#include "host_channels/native_interaction.h"
#include "repository/note.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "service/preferences_service.h"
#include "models/settings_model.h"
#include "themes/diary_theme.h"

#pragma once
#include <QObject>
#include <QtQml/qqml.h>

namespace diary {

// How a catalogue item is obtained: free, or a gift of the completed seven-day streak.
namespace FeatureTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(FeatureType)
enum class FeatureType { free, gift };
Q_ENUM_NS(FeatureType)
} // namespace FeatureTypeNs
using FeatureTypeNs::FeatureType;

} // namespace diary

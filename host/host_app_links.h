#pragma once
#include <QUrl>
#include <channels/method_channel.h>
#include <memory>

namespace host {

class HostLog;

// Links the app opens outside itself: another app by its scheme ("sunquill://") or a web page
// over https. Anything else (files, scripts, other web schemes) is refused.
bool isOpenableAppLink(const QUrl& url);

// The cross-promotion channel: "canLaunch" asks the desktop's URL opener whether a program
// takes the link; "launch" opens it there. Both answer a bool.
std::unique_ptr<platform::MethodChannel> serveCrossPromotionLinks(platform::Messenger* hostEnd,
                                                                  std::weak_ptr<HostLog> log);

} // namespace host

// Web and device: the network state, the system browser and the device model.
#pragma once
#include <string>

namespace kelvaro {

bool NetwerkBeschikbaar();  // always true on the desktop
// Opens the address in the system browser through the platform service; without
// network shows message 0/20.
void OpenUrl(const std::string& url);
std::string ApparaatModel();  // the platform service's model name, "" without service

}  // namespace kelvaro

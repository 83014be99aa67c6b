#include "class_credentials.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace zukei {
namespace {

constexpr size_t kMaxFileBytes = 16 * 1024;

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> items;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ','))
    if (!item.empty()) items.push_back(item);
  return items;
}

}  // namespace

bool loadCredentials(const std::string& path, ClassCredentials& credentials,
                     std::string& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = "cannot read credentials " + path + ": " + std::strerror(errno);
    return false;
  }
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    error = "credentials " + path + " may be read by others: chmod 600 it";
    return false;
  }
  if (!S_ISREG(info.st_mode) || info.st_size > off_t(kMaxFileBytes)) {
    error = "credentials " + path + " is not a small file";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    error = "cannot read credentials " + path;
    return false;
  }
  ClassCredentials read;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "user") read.user = value;
    else if (key == "password") read.password = value;
    else if (key == "pupil-password") read.pupilPassword = value;
    else if (key == "servers") read.servers = splitList(value);
    else if (key == "websocket") read.websocket = value;
  }
  if (read.user.empty() || read.password.empty() || read.servers.empty()) {
    error = "credentials " + path + " lack the user, the password or the servers";
    return false;
  }
  credentials = std::move(read);
  return true;
}

}  // namespace zukei

// A client's credentials for the class broker: the file `scripts/class-broker init` writes
// (teacher.credentials, pupil.credentials), lines of NAME=VALUE:
//
//   user=teacher
//   password=...
//   pupil-password=...        (the teacher's file: for the pupils' join address)
//   servers=nats://host:4222[,nats://other:4222...]
//   websocket=wss://host:8443
//
// The file holds a secret, so one that others may read is refused, as ssh refuses a key.
#pragma once

#include <string>
#include <vector>

namespace zukei {

struct ClassCredentials {
  std::string user;
  std::string password;
  std::string pupilPassword;
  std::vector<std::string> servers;
  std::string websocket;
};

bool loadCredentials(const std::string& path, ClassCredentials& credentials,
                     std::string& error);

}  // namespace zukei

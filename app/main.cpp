#include "engine/log/log.h"

int main() {
    engine::Debug::Log("zundapaint");
    return 0;
}

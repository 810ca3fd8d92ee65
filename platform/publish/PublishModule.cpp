/*
 * Exports the entry point that returns one static table holding the interface version and both
 * factory functions.
 */
#include "PublishModule.h"

#include "Transports.h"

extern "C" __attribute__((visibility("default"))) const PublishModule* folvane_publish_module()
{
    static const PublishModule module{PublishModule::kInterfaceVersion, Transports::make,
                                      Transports::makeSecretStore};
    return &module;
}

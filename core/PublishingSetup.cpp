/*
 * Builds the setup the program really runs with: the real transport and secret-store factories,
 * plus the sites, record and trust folders.
 */
#include "PublishingSetup.h"

#include "PublishRecord.h"
#include "SiteSettings.h"

PublishingSetup PublishingSetup::Desktop()
{
    return PublishingSetup{makeRemoteTransport, makeDesktopSecretStore,
                           SiteSettings::DefaultFolder(), PublishRecord::DefaultFolder(),
                           SiteSettings::TrustFolder()};
}

#include <memory>

#include "sdk/ads/IAdPresenter.h"

namespace Sdk::Ads {

std::shared_ptr<IAdPresenter> MakeDefaultAdPresenter() { return nullptr; }

}  // namespace Sdk::Ads

#pragma once
// The coin store's video packs: each pack pays its coins after a set number of rewarded
// videos. The per-pack counts live only for the run.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class CoinsStoreManager : public eng::Behaviour {
    RS_COMPONENT(CoinsStoreManager, eng::Behaviour)
public:
    static void reflect(eng::Reflector<CoinsStoreManager>& r);

    eng::Ref<eng::Text> CoinsText;
    std::vector<eng::Ref<eng::Text>> VideoCountText;
    std::vector<int> TotalVideos{2, 3, 4};
    std::vector<int> PackPrice{500, 1500, 3000};
    eng::Ref<eng::GameObject> NoVideoPanel, Congratulation, CoinPopPosition, RewardedPanel;
    int _quantity = 1;
    int CoinPackNbr = 0;

    void start() override;
    void update() override;
    void AddRewardCoins(int PackNbr);
    void RewardVideoCompleted();
    void Delay();

private:
    void PayPack(int p);
};

} // namespace game

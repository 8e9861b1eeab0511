/*
 * Runs the sound part of setup: autodetect or the saved file, then device, port, IRQ, DMA and
 * quality menus built from the state's card copy, then test, reselect or accept. Every pass sets
 * sound_menus_entered, which makes setup_main save the record, and save_sound_setup fills in the
 * driver name before writing.
 */
#include "tools/setup/sound_menus.h"

#include <cstdio>
#include <cstring>

#include "tools/setup/sound_detect.h"
#include "tools/setup/test_music.h"

namespace {

// Items of a value list; the highlight is the value's position, else the
// first item.
void build_value_menu(MenuRecord* menu, const char* title, const uint16_t* list, int capacity, uint16_t value,
                      const char* item_format, const char* help_format) {
    menu_clear(menu);
    menu_set_title(menu, title);
    int n = sound_list_length(list, capacity);
    for (int i = 0; i < n; ++i) {
        char item[32], help[80];
        // Ports use "%03X", so 220h shows as "220"; IRQs use "IRQ %2d", so 5 shows as "IRQ  5".
        std::snprintf(item, sizeof item, item_format, list[i]);
        std::snprintf(help, sizeof help, help_format, list[i]);
        menu_set_item(menu, i, item, help);
        if (list[i] == value) menu->selected = i;
    }
}

void clear_record(SoundSetup* record) { std::memset(record, 0, sizeof *record); }

}  // namespace

void build_device_menu(MenuRecord* menu, const SoundCardEntry* cards, uint8_t card_id) {
    menu_clear(menu);
    menu_set_title(menu, "Select Sound Device");
    for (int i = 0; i < kSoundCardCount; ++i) {
        menu_set_item(menu, i, cards[i].name, cards[i].description);
        // The highlight goes to the row whose card id matches the record, so a detected card is
        // proposed.
        if (cards[i].card_id == card_id) menu->selected = i;
    }
}

void build_port_menu(MenuRecord* menu, const SoundCardEntry& card, uint16_t port) {
    build_value_menu(menu, "Select Base I/O Port", card.ports, 8, port, "%03X", "Select Base I/O Port %03X hex");
}

void build_irq_menu(MenuRecord* menu, const SoundCardEntry& card, uint16_t irq) {
    build_value_menu(menu, "Select IRQ Interrupt Line", card.irqs, 16, irq, "IRQ %2d", "Select IRQ Interrupt Line %d");
}

void build_dma_menu(MenuRecord* menu, const SoundCardEntry& card, uint16_t dma) {
    build_value_menu(menu, "Select DMA Channel", card.dmas, 8, dma, "DMA %d", "Select DMA Channel %d");
}

void sound_setup(SetupState* state) {
    SoundSetup* record = &state->record;
    for (;;) {
        state->sound_menus_entered = true;
        if (run_menu_screen(&state->autodetect_menu) == 0) {
            clear_record(record);
            detect_sound_card(record);
        } else if (snd_load_setup(record, kSoundSetupPath) != 0) {
            clear_record(record);
            detect_sound_card(record);
        }

        build_device_menu(&state->device_menu, state->cards, record->card_id);
        int row = run_menu_screen(&state->device_menu);
        state->sound_device = static_cast<int16_t>(row);
        SoundCardEntry& card = state->cards[row];
        // Switching to another card resets port, IRQ and DMA to that card's defaults, so the
        // following menus highlight values from the new card's lists.
        if (record->card_id != card.card_id) {
            record->port = card.default_port;
            record->irq = static_cast<uint8_t>(card.default_irq);
            record->dma = static_cast<uint8_t>(card.default_dma);
        }
        record->card_id = card.card_id;
        record->mode = card.mode;

        build_port_menu(&state->port_menu, card, record->port);
        // The menu index picks from the card's list, and the value becomes the card's default, so
        // coming back to this card later in the run highlights it again.
        card.default_port = card.ports[run_menu_screen(&state->port_menu)];
        record->port = card.default_port;
        build_irq_menu(&state->irq_menu, card, record->irq);
        card.default_irq = card.irqs[run_menu_screen(&state->irq_menu)];
        record->irq = static_cast<uint8_t>(card.default_irq);
        build_dma_menu(&state->dma_menu, card, record->dma);
        card.default_dma = card.dmas[run_menu_screen(&state->dma_menu)];
        record->dma = static_cast<uint8_t>(card.default_dma);

        if (card.max_rate != 0) {
            uint16_t rate = kQualityRates[run_menu_screen(&state->quality_menu)];
            // Very High, 44100, on a card with max_rate 22050 records 22050.
            record->rate = rate > card.max_rate ? card.max_rate : rate;
        } else {
            record->rate = 44100;
        }

        // Row 0 returns at once, with no test menu.
        if (state->sound_device == 0) return;
        state->test_menu.selected = kTestPlay;
        for (;;) {
            int choice = run_menu_screen(&state->test_menu);
            if (choice == kTestPlay) test_music(state);
            // Select again restarts the outer loop at the autodetect menu.
            if (choice == kTestSelectAgain) break;
            if (choice == kTestAccept) return;
        }
    }
}

int save_sound_setup(SetupState* state) {
    SoundSetup* record = &state->record;
    std::memset(record->driver_name, 0, sizeof record->driver_name);
    for (const SoundCardEntry& card : state->cards) {
        if (card.card_id == record->card_id) {
            // A fixed field: NUL-padded, unterminated when it is full.
            std::memcpy(record->driver_name, card.driver, strnlen(card.driver, sizeof record->driver_name));
            break;
        }
    }
    return snd_save_setup(record, kSoundSetupPath);
}

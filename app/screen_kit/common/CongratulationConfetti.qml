pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Particles

// Confetti blasting from the top centre for 1.5 s: rectangles, circles and diamonds in seven colours.
Item {
    id: confetti
    objectName: "congratulationConfetti"

    readonly property var particleColors: ["#FF0000", "#FFA500", "#FFFF00", "#00FF00", "#187BCD", "#0000FF", "#5A009D"]
    readonly property int emissionMs: 1500
    // Ten particles on 5 % of the frames at 60 frames a second.
    readonly property real particlesPerSecond: 10 * 0.05 * 60

    ParticleSystem {
        id: system
        anchors.fill: parent
    }

    Gravity {
        system: system
        anchors.fill: parent
        angle: 90
        magnitude: 0.2 * 60 * 60
    }
    Friction {
        system: system
        anchors.fill: parent
        factor: 0.05 * 60
    }

    // Inline components do not see this file's ids: the system and the rate are set per use.
    component Blast: Emitter {
        group: ""
        y: 0
        width: 1
        height: 1
        enabled: false
        lifeSpan: 4000
        lifeSpanVariation: 1000
        // Explosive: any direction, between the minimum and maximum blast force.
        velocity: AngleDirection {
            angleVariation: 180
            magnitude: (5 + 20) / 2 * 60
            magnitudeVariation: (20 - 5) / 2 * 60
        }
    }

    Blast { id: rectangles; group: "rectangles"; system: system; x: confetti.width / 2; emitRate: confetti.particlesPerSecond }
    Blast { id: circles; group: "circles"; system: system; x: confetti.width / 2; emitRate: confetti.particlesPerSecond }
    Blast { id: diamonds; group: "diamonds"; system: system; x: confetti.width / 2; emitRate: confetti.particlesPerSecond }

    // A piece of confetti that tumbles as it flies, in one of the colours.
    component Piece: Rectangle {
        id: piece
        required property var colors
        readonly property real turn: Math.random() * 360
        color: piece.colors[Math.floor(Math.random() * 7)]
        NumberAnimation on rotation {
            from: piece.turn
            to: piece.turn + 360
            duration: 600 + Math.random() * 900
            loops: Animation.Infinite
        }
    }

    ItemParticle {
        system: system
        groups: ["rectangles"]
        delegate: Piece {
            colors: confetti.particleColors
            width: 20 + Math.random() * 10
            height: width / 2
        }
    }
    ItemParticle {
        system: system
        groups: ["circles"]
        delegate: Rectangle {
            width: 10 + Math.random() * 10
            height: width
            radius: width / 2
            color: confetti.particleColors[Math.floor(Math.random() * 7)]
        }
    }
    ItemParticle {
        system: system
        groups: ["diamonds"]
        delegate: Piece {
            colors: confetti.particleColors
            width: 15 + Math.random() * 15
            height: width
        }
    }

    Timer {
        interval: confetti.emissionMs
        running: true
        onTriggered: {
            rectangles.enabled = false
            circles.enabled = false
            diamonds.enabled = false
        }
    }
    Component.onCompleted: {
        rectangles.enabled = true
        circles.enabled = true
        diamonds.enabled = true
    }
}

object Form1: TForm1
  Left = 253
  Top = 145
  BorderStyle = bsDialog
  Caption = 'Curvatrix'
  ClientHeight = 530
  ClientWidth = 706
  Font.Color = clBlack
  Font.Height = -14
  Font.Name = 'Arial'
  Font.Style = []
  PixelsPerInch = 120
  TextHeight = 16
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 706
    Height = 35
    Align = alTop
    TabOrder = 0
    object spdBtnStart: TSpeedButton
      Left = 7
      Top = 3
      Width = 51
      Height = 29
      Hint = 'Start to draw control points.'
      AllowAllUp = True
      GroupIndex = 1
      Down = True
      Caption = 'Start'
      Font.Color = clBlack
      Font.Height = -13
      Font.Name = 'MS Sans Serif'
      Font.Style = []
      ParentFont = False
      ParentShowHint = False
      ShowHint = True
    end
    object spdBtnClear: TSpeedButton
      Left = 61
      Top = 3
      Width = 51
      Height = 29
      Hint = 'Clear drawing.'
      AllowAllUp = True
      GroupIndex = 1
      Caption = 'Clear'
      Font.Color = clBlack
      Font.Height = -13
      Font.Name = 'MS Sans Serif'
      Font.Style = []
      ParentFont = False
      ParentShowHint = False
      ShowHint = True
      OnClick = spdBtnClearClick
    end
    object spdBtnCtrlPnts: TSpeedButton
      Left = 114
      Top = 3
      Width = 52
      Height = 29
      Hint = 'Display control points.'
      AllowAllUp = True
      GroupIndex = 2
      Down = True
      Caption = 'Ctrl.Pnts'
      Font.Color = clBlack
      Font.Height = -13
      Font.Name = 'MS Sans Serif'
      Font.Style = []
      ParentFont = False
      ParentShowHint = False
      ShowHint = True
      OnClick = spdBtnRedrawClick
    end
    object spdBtnCtrlLine: TSpeedButton
      Left = 168
      Top = 3
      Width = 51
      Height = 29
      Hint = 'Display lines between control points.'
      AllowAllUp = True
      GroupIndex = 3
      Down = True
      Caption = 'Ctrl.Line'
      Font.Color = clBlack
      Font.Height = -13
      Font.Name = 'MS Sans Serif'
      Font.Style = []
      ParentFont = False
      ParentShowHint = False
      ShowHint = True
      OnClick = spdBtnRedrawClick
    end
    object spdBtnRedraw: TSpeedButton
      Left = 223
      Top = 3
      Width = 51
      Height = 29
      Hint = 'Refresh drawing'
      Caption = 'Redraw'
      Font.Color = clBlack
      Font.Height = -13
      Font.Name = 'MS Sans Serif'
      Font.Style = []
      ParentFont = False
      ParentShowHint = False
      ShowHint = True
      OnClick = spdBtnRedrawClick
    end
    object spdBtnDrag: TSpeedButton
      Left = 278
      Top = 3
      Width = 51
      Height = 29
      Hint = 'Select control point to drag.'
      AllowAllUp = True
      GroupIndex = 4
      Caption = 'Drag'
      Font.Color = clBlack
      Font.Height = -13
      Font.Name = 'MS Sans Serif'
      Font.Style = []
      ParentFont = False
      ParentShowHint = False
      ShowHint = True
      OnClick = spdBtnDragClick
    end
    object Label2: TLabel
      Left = 347
      Top = 9
      Width = 94
      Height = 18
      Caption = 'Smoothness:'
    end
    object ScrollBar1: TScrollBar
      Left = 424
      Top = 8
      Width = 135
      Height = 19
      Hint = 'Smoothness'
      LargeChange = 1
      Max = 300
      Min = 2
      ParentShowHint = False
      Position = 10
      ShowHint = True
      TabOrder = 0
      OnChange = ScrollBar1Change
    end
    object Label3: TLabel
      Left = 571
      Top = 9
      Width = 5
      Height = 18
    end
    object spdBtnExit: TSpeedButton
      Left = 642
      Top = 3
      Width = 29
      Height = 29
      Hint = 'Bye bye.'
      Glyph.Data = {
        C6050000424DC605000000000000360400002800000014000000140000000100
        080000000000900100000000000000000000000000000000000000000000FFFF
        FF00000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000010101010101
        0101010101010101010101010101010101010101000000010101010101010101
        0101010101010101010000000101010101010101010101010101010101010000
        0001010101010101010101010101010101010100000001010101010101010101
        0101010101010101000000010101000101010101010101010101010101000000
        0101000101010101010101010101010101010000000100010101010101010101
        0101010101010100000000010101010101010101010101010101010100000001
        0101010101010101010101010000000000000001010101010101010101010101
        0101010101010101010101010101010101010101010101010101010101010101
        0000000100010001000000010100010101010101000101010001000101000101
        0100010101010101000001010100010101000101010001010101010100010101
        0001000101000101010001010101010100000001000100010000000100000001
        0101010101010101010101010101010101010101010101010101010101010101
        01010101010101010101}
      ParentShowHint = False
      ShowHint = True
      OnClick = Exit1Click
    end
  end
  object Panel2: TPanel
    Left = 0
    Top = 458
    Width = 706
    Height = 72
    Align = alBottom
    TabOrder = 1
  end
  object Panel3: TPanel
    Left = 609
    Top = 35
    Width = 97
    Height = 423
    Align = alRight
    TabOrder = 2
  end
  object Panel4: TPanel
    Left = 0
    Top = 35
    Width = 609
    Height = 423
    Align = alClient
    TabOrder = 3
    object Panel5: TPanel
      Left = 6
      Top = 5
      Width = 599
      Height = 413
      BevelOuter = bvLowered
      Color = clBtnFace
      TabOrder = 0
      object PaintBox1: TPaintBox
        Left = 1
        Top = 1
        Width = 597
        Height = 411
        Align = alClient
        OnMouseDown = PaintBox1MouseDown
        OnMouseMove = PaintBox1MouseMove
        OnMouseUp = PaintBox1MouseUp
      end
      object Label1: TLabel
        Left = 14
        Top = 9
        Width = 180
        Height = 18
        Caption = 'Number of control points:'
      end
      object lblNumOfPnts: TLabel
        Left = 155
        Top = 9
        Width = 10
        Height = 18
        Caption = '0'
      end
    end
  end
end
